// The VGA registers a document's own look is set with, one accessor set a
// register file: the DAC's colours, the attribute controller's palette and
// colour planes, the sequencer's clocking and character maps, and the font
// memory (loaded through the video BIOS). A mode set gives every one of
// them back as the BIOS keeps it.
#pragma once

#include <stdint.h>

constexpr uint16_t AttributeIndexPort = 0x3C0;  // index, then data, by turns
constexpr uint16_t AttributeReadPort = 0x3C1;
constexpr uint16_t SequencerIndexPort = 0x3C4;
constexpr uint16_t SequencerDataPort = 0x3C5;
constexpr uint16_t DacReadIndexPort = 0x3C7;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;

// An attribute controller index with bit 5 set keeps the screen on (the
// palette address source); without it the screen goes blank.
constexpr uint8_t AttributeScreenOn = 0x20;
constexpr uint8_t AttributeColourPlaneEnable = 0x12;
constexpr uint8_t AttributeHorizontalPanning = 0x13;
constexpr uint8_t AttributeColourSelect = 0x14;

constexpr uint8_t SequencerReset = 0x00;
constexpr uint8_t SequencerClockingMode = 0x01;
constexpr uint8_t SequencerCharacterMaps = 0x03;
// Sequencer reset: both bits set lets the sequencer run.
constexpr uint8_t SequencerRunning = 0x03;
constexpr uint8_t SequencerSynchronousReset = 0x01;
// Clocking mode bit 0: character cells 8 dots wide, not 9.
constexpr uint8_t ClockingEightDots = 0x01;
// Miscellaneous Output bits 2-3: the dot clock, 25 MHz (0, 640 dots a
// line) or 28 MHz (1, 720).
constexpr uint8_t MiscOutputClockSelect = 0x0C;
// Character map select: map A (attribute bit 3 set) in font block 1, map
// B (bit 3 clear) in block 0.
constexpr uint8_t MapsAInBlock1 = 0x04;

// Loads the 16 colours of `palette` (red, green, blue, 0 to 63 each) into
// the DAC entries that the attribute colours 0 to 15 show: those the
// attribute controller's palette registers name.
void LoadAttributeColours(const uint8_t* palette);

// Loads 256 glyphs of 16 lines into font block `block` through the video
// BIOS, leaving the screen's rows as they are.
void LoadFontBlock(const uint8_t* glyphs, uint8_t block);

// Two character maps: attribute bit 3 selects block 1, and shows no longer
// as the bright half of the colours (colour planes 0 to 2 only).
void UseTwoCharacterMaps();

// Character cells 8 dots wide: the 25 MHz dot clock, 640 dots a line, and
// no panning of the ninth dot.
void UseEightDotCells();

// Writes attribute controller register `index`.
void AttributeWrite(uint8_t index, uint8_t value);
