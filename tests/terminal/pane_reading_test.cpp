#include "tests/terminal/pane_reading.h"

#include <gtest/gtest.h>

namespace {

// Recorded from tmux 3.3a: colours carry over cells and rows; erased blanks
// at a row's end are left out.
const char Capture[] =
    "\x1b[38;2;170;170;170m\x1b[48;2;0;0;170mAB\x1b[39m  \x1b[38;5;248mC\xE2\x96\x88\n"
    "\x1b[91m\x1b[44mD\x1b[0m \xE2\x94\x80\n";

TEST(ReadPane, CellsInTheirColours) {
    std::vector<PaneRow> pane = ReadPane(Capture);
    ASSERT_EQ(pane.size(), 2u);
    ASSERT_EQ(pane[0].size(), 6u);
    EXPECT_EQ(pane[0][0].Glyph, U'A');
    EXPECT_EQ(pane[0][1].Foreground, "38;2;170;170;170");
    EXPECT_EQ(pane[0][1].Background, "48;2;0;0;170");
    EXPECT_EQ(pane[0][2].Foreground, "");
    EXPECT_EQ(pane[0][3].Background, "48;2;0;0;170");
    EXPECT_EQ(pane[0][4].Foreground, "38;5;248");
    EXPECT_EQ(pane[0][5].Glyph, U'\u2588');
    ASSERT_EQ(pane[1].size(), 3u);
    EXPECT_EQ(pane[1][0].Foreground, "91");
    EXPECT_EQ(pane[1][0].Background, "44");
    EXPECT_EQ(pane[1][1].Background, "");
    EXPECT_EQ(pane[1][2].Glyph, U'\u2500');
    EXPECT_EQ(PaneText(pane), "AB  C\u2588\nD \u2500\n");
}

// The comparison names the first cell that differs, and lets the blanks a
// capture leaves out at a row's end pass.
TEST(PaneDifference, NamesTheFirstDifferentCell) {
    TextScreen screen;
    screen[0][0] = TextCell{'D', 0x1C};
    screen[0][1] = TextCell{' ', 0x07};
    screen[0][2] = TextCell{0xC4, 0x07};
    std::vector<PaneRow> pane = ReadPane("\x1b[91m\x1b[44mD\x1b[0m\x1b[40m \x1b[37m\xE2\x94\x80\n");
    EXPECT_EQ(PaneDifference(pane, screen, ColourDepth::Basic16), "");
    screen[0][2].Attribute = 0x0F;
    EXPECT_EQ(PaneDifference(pane, screen, ColourDepth::Basic16),
              "row 1 column 3: wanted U+2500 in 97 on 40, the pane has U+2500 in 37 on 40");
    screen[0][2].Attribute = 0x07;
    screen[3][5] = TextCell{'x', 0x07};
    EXPECT_EQ(PaneDifference(pane, screen, ColourDepth::Basic16),
              "row 4 column 6: the pane's row ends before code 120");
}

}  // namespace
