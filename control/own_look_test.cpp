// The document's own look on the simulated PC: its colours in the DAC
// entries the attributes show, its fonts in font memory with the character
// maps and colour planes two maps need, 8-dot cells; all of it set before
// the first view and all of it given back by the closing screen, so that
// the VGA after the viewer is the VGA before it.
#include <gtest/gtest.h>

#include <cstring>

#include "host/viewer_file/carried_block_writer.h"
#include "platform/bios.h"
#include "platform/sim/monitor.h"
#include "tests/support/sim_test_support.h"

namespace {

// Colour i is (63 - i, 2i, i + 10).
std::vector<uint8_t> OwnPalette() {
    std::vector<uint8_t> palette;
    for (int i = 0; i < 16; ++i) palette.insert(palette.end(), {uint8_t(63 - i), uint8_t(2 * i), uint8_t(i + 10)});
    return palette;
}

// Glyph g of font `seed`: every line g + seed, and 55h more in the second
// 256 glyphs.
uint8_t GlyphLine(int g, int seed) { return static_cast<uint8_t>(g + seed + g / 256 * 0x55); }
std::vector<uint8_t> OwnFont(int glyphs, int seed) {
    std::vector<uint8_t> font;
    for (int g = 0; g < glyphs; ++g) font.insert(font.end(), 16, GlyphLine(g, seed));
    return font;
}

// The VGA state the viewer may change, as a comparable whole.
struct VgaLook {
    std::vector<uint8_t> Dac;
    std::vector<uint8_t> Attribute;
    std::vector<uint8_t> Sequencer;
    FontMemory Fonts;
    uint8_t MiscOutput;
    uint8_t AttributeMode;
    bool operator==(const VgaLook& other) const {
        return Dac == other.Dac && Attribute == other.Attribute && Sequencer == other.Sequencer &&
               Fonts == other.Fonts && MiscOutput == other.MiscOutput && AttributeMode == other.AttributeMode;
    }
};

VgaLook LookNow(SimulatedPc& pc) {
    VgaLook look;
    for (int entry = 0; entry < 256; ++entry) {
        const DacEntry& dac = pc.ColourPath().Dac(static_cast<uint8_t>(entry));
        look.Dac.insert(look.Dac.end(), dac.begin(), dac.end());
    }
    for (uint8_t index = 0; index <= 0x14; ++index) look.Attribute.push_back(pc.ColourPath().Attribute(index));
    for (uint8_t index = 0; index < 5; ++index) look.Sequencer.push_back(pc.Characters().Register(index));
    look.Fonts = *pc.Characters().Memory();
    look.MiscOutput = pc.PortIn(0x3CC);
    look.AttributeMode = pc.AttributeMode();
    return look;
}

struct LookRun {
    DisplaySnapshot FirstView;
    VgaLook Before;
    VgaLook After;
};

LookRun RunWith(const CarriedLook& own) {
    SimulatedPc pc;
    CarriedData carried;
    std::string fault;
    EXPECT_TRUE(MakeCarriedData(NumberedDocument(40), ProjectTexts(), false, carried, fault, own)) << fault;
    pc.LoadCarried(std::move(carried.Block), std::move(carried.Document));
    pc.RecordFrames(true);
    LookRun run;
    run.Before = LookNow(pc);
    const RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    EXPECT_TRUE(outcome.Exited) << outcome.Why;
    const DisplaySnapshot* first = FrameShownAt(pc.Frames(), 1900 * Ms);
    EXPECT_NE(first, nullptr);
    if (first != nullptr) run.FirstView = *first;
    run.After = LookNow(pc);
    return run;
}

TEST(OwnLook, ThePaletteGoesToTheDacEntriesTheAttributesShow) {
    CarriedLook own;
    own.Palette = OwnPalette();
    const LookRun run = RunWith(own);
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(run.FirstView.Colours[colour], (DacEntry{uint8_t(63 - colour), uint8_t(2 * colour), uint8_t(colour + 10)}))
            << "colour " << colour;
    }
    // Brown shows DAC entry 14h in mode 3: that entry took colour 6.
    EXPECT_EQ(run.After.Attribute[6], 0x14);
    EXPECT_TRUE(run.After == run.Before) << "the closing screen's mode set gives the BIOS palette back";
}

TEST(OwnLook, TheFontGoesToFontMemoryAndComesBack) {
    CarriedLook own;
    own.Font = OwnFont(256, 7);
    const LookRun run = RunWith(own);
    ASSERT_TRUE(run.FirstView.Fonts);
    EXPECT_EQ(run.FirstView.Glyph('A', 0x07)[0], uint8_t('A' + 7));
    EXPECT_EQ(run.FirstView.Glyph(0xFF, 0x0F)[15], uint8_t(0xFF + 7)) << "one map: bit 3 shows the same font";
    EXPECT_EQ(run.FirstView.Glyph('A', 0x07)[16], 0) << "lines 16-31 of a glyph stay clear";
    EXPECT_EQ(run.FirstView.Colours[15], (DacEntry{63, 63, 63})) << "the BIOS colours stay";
    EXPECT_TRUE(run.After == run.Before) << "the BIOS font is back after the closing screen";
}

TEST(OwnLook, TwoMapsLetBit3ChooseTheFontNotTheBrightness) {
    CarriedLook own;
    own.Font = OwnFont(512, 0);
    const LookRun run = RunWith(own);
    EXPECT_EQ(run.FirstView.MapB, 0);
    EXPECT_EQ(run.FirstView.MapA, 1);
    EXPECT_EQ(run.FirstView.Glyph('A', 0x07)[0], uint8_t('A'));
    EXPECT_EQ(run.FirstView.Glyph('A', 0x0F)[0], GlyphLine('A' + 256, 0));
    EXPECT_EQ(run.FirstView.Colours[15], run.FirstView.Colours[7]) << "colour plane 3 is off";
    EXPECT_EQ(run.FirstView.Colours[9], run.FirstView.Colours[1]);
    // Font block 1 keeps the second font, as on a VGA: a mode set loads its
    // font into block 0 alone. Nothing shows block 1 once the maps are back.
    VgaLook shown = run.After;
    shown.Fonts[1] = run.Before.Fonts[1];
    EXPECT_TRUE(shown == run.Before) << "maps, planes and the font shown given back";
}

TEST(OwnLook, EightDotCellsAndBackToNine) {
    CarriedLook own;
    own.EightDots = true;
    const LookRun run = RunWith(own);
    EXPECT_TRUE(run.FirstView.EightDots);
    EXPECT_FALSE(run.Before.Sequencer[1] & 1) << "mode 3 has 9-dot cells";
    EXPECT_TRUE(run.After == run.Before) << "clocking, dot clock and panning given back";
}

// A viewer whose block asks for no look of its own changes nothing of it
// (and its DOS template carries none of the code: the project's own viewer
// is byte for byte what it was).
TEST(OwnLook, NoneAskedNoneTouched) {
    SimulatedPc pc;
    LoadDocument(pc, NumberedDocument(40));
    ASSERT_TRUE(RunViewerUntilEsc(pc, 2 * Seconds).Exited);
    for (const TraceEvent& event : pc.Trace()) {
        if (event.Kind == TraceKind::PortWrite) {
            EXPECT_TRUE(event.Number < 0x3C0 || event.Number > 0x3CF) << "port " << std::hex << event.Number;
        }
        if (event.Kind == TraceKind::Interrupt && event.Number == 0x10) {
            EXPECT_NE(event.Value, VideoCharacterGenerator | LoadUserFont) << std::hex << event.Value;
            EXPECT_NE(event.Value, VideoCharacterGenerator | SelectCharacterMaps) << std::hex << event.Value;
            EXPECT_NE(event.Value, VideoReadPaletteRegister);
        }
    }
}

}  // namespace
