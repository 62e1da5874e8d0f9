/*
 * Sets colours, fonts and cell width partly through ports, where an index write selects the
 * register for the data that follows, and partly through video BIOS calls. Colours are loaded by
 * way of the palette registers, so they land in the DAC entries on show.
 */
#include "platform/vga_look.h"

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace {

void SequencerWrite(uint8_t index, uint8_t value) {
    PortOut(SequencerIndexPort, index);
    PortOut(SequencerDataPort, value);
}

// The attribute colour `colour`'s palette register: the DAC entry it shows.
uint8_t PaletteRegister(uint8_t colour) {
    // BL names the palette register and the BIOS answers in BH.
    Registers registers = {VideoReadPaletteRegister, colour, 0, 0, 0};
    VideoBios(registers);
    return static_cast<uint8_t>(registers.Bx >> 8);
}

}  // namespace

void AttributeWrite(uint8_t index, uint8_t value) {
    PortIn(InputStatus1Port);  // the next write to 3C0h is an index
    PortOut(AttributeIndexPort, static_cast<uint8_t>(index | AttributeScreenOn));
    PortOut(AttributeIndexPort, value);
}

void LoadAttributeColours(const uint8_t* palette) {
    for (uint8_t colour = 0; colour < 16; ++colour) {
        // One index serves all three components, as the DAC steps on by itself after the third.
        PortOut(DacWriteIndexPort, PaletteRegister(colour));
        for (uint8_t component = 0; component < 3; ++component) {
            PortOut(DacDataPort, *palette++);
        }
    }
}

void LoadFontBlock(const uint8_t* glyphs, uint8_t block) {
    // BH is the bytes a glyph, BL the block: block 1 gives 1001h. DX 0 starts at code 0.
    Registers registers = {VideoCharacterGenerator | LoadUserFont, static_cast<uint16_t>(16 << 8 | block), 256, 0, 0};
    VideoBiosAt(registers, glyphs);
}

void UseTwoCharacterMaps() {
    Registers registers = {VideoCharacterGenerator | SelectCharacterMaps, MapsAInBlock1, 0, 0, 0};
    VideoBios(registers);
    // Without plane 3, colour 0Ch is looked up as 4.
    AttributeWrite(AttributeColourPlaneEnable, 0x07);
}

void UseEightDotCells() {
    // The sequencer stays in reset while the dot clock changes, so the switch cannot disturb
    // display memory.
    SequencerWrite(SequencerReset, SequencerSynchronousReset);
    PortOut(MiscOutputWritePort, static_cast<uint8_t>(PortIn(MiscOutputReadPort) & ~MiscOutputClockSelect));
    PortOut(SequencerIndexPort, SequencerClockingMode);
    PortOut(SequencerDataPort, static_cast<uint8_t>(PortIn(SequencerDataPort) | ClockingEightDots));
    SequencerWrite(SequencerReset, SequencerRunning);
    AttributeWrite(AttributeHorizontalPanning, 0);
}
