#include "host/terminal/text_screen.h"

#include <gtest/gtest.h>

#include "platform/crtc.h"
#include "platform/vga.h"

namespace {

constexpr int DocumentRow = 100;  // what the document page's first row holds

// Text memory where every cell names its row: the rows of the status page
// (from offset 0) hold 0, 1, 2, ...; the rows of the document page (from
// 1000h) 100, 101, ... And the CRT controller of mode 3 with the display
// start at the document page.
struct Display {
    std::vector<uint8_t> Text = std::vector<uint8_t>(TextMemoryBytes);
    std::array<uint8_t, CrtcRegisterCount> Crtc = SimulatedPc().Display().Crtc;
    Display() {
        for (size_t at = 0; at < Text.size(); at += 2) {
            Text[at] = static_cast<uint8_t>(at < 0x1000 ? at / 160 : DocumentRow + (at - 0x1000) / 160);
            Text[at + 1] = 0x07;
        }
        Crtc[CrtcStartAddressHigh] = 0x08;
        Crtc[CrtcStartAddressLow] = 0x00;
    }
    void SetLineCompare(int value) {
        Crtc[CrtcLineCompare] = static_cast<uint8_t>(value);
        Crtc[CrtcOverflow] = static_cast<uint8_t>((Crtc[CrtcOverflow] & ~OverflowLineCompare8) |
                                                  ((value & 0x100) ? OverflowLineCompare8 : 0));
        Crtc[CrtcMaximumScanLine] = static_cast<uint8_t>((Crtc[CrtcMaximumScanLine] & ~MaximumScanLineLineCompare9) |
                                                         ((value & 0x200) ? MaximumScanLineLineCompare9 : 0));
    }
};


TEST(ComposeScreen, WithoutSplitShowsTheRowsFromTheDisplayStart) {
    Display display;
    TextScreen screen = ComposeScreen(display.Crtc, display.Text);
    for (int row = 0; row < TextRows; ++row) {
        EXPECT_EQ(screen[row][0].Character, DocumentRow + row) << "row " << row;
        EXPECT_EQ(screen[row][79].Character, DocumentRow + row) << "row " << row;
    }
}

// With blink off, a cell whose attribute has bit 7 shows a bright
// background; the others, and every cell with blink on, do not.
TEST(ComposeScreen, BitSevenIsABrightBackgroundOnlyWithBlinkOff) {
    Display display;
    display.Text[0x1000 + 1] = 0xC7;
    for (bool blinks : {true, false}) {
        TextScreen screen = ComposeScreen(display.Crtc, display.Text, blinks);
        EXPECT_EQ(screen[0][0].BrightBackground, !blinks);
        EXPECT_FALSE(screen[0][1].BrightBackground);
    }
}

struct SplitCase {
    int LineCompare;
    int Row24;  // text row shown on terminal rows 24 and 25
    int Row25;
};

class Split : public testing::TestWithParam<SplitCase> {};

// While the bar slides in, a terminal row shows the text row drawn on most
// of its 16 scan lines; with eight each, the upper one.
TEST_P(Split, EachRowShowsWhatCoversMostOfIt) {
    Display display;
    display.SetLineCompare(GetParam().LineCompare);
    TextScreen screen = ComposeScreen(display.Crtc, display.Text);
    EXPECT_EQ(screen[23][0].Character, GetParam().Row24) << "Line Compare " << GetParam().LineCompare;
    EXPECT_EQ(screen[24][0].Character, GetParam().Row25) << "Line Compare " << GetParam().LineCompare;
    EXPECT_EQ(screen[22][0].Character, DocumentRow + 22);
}

INSTANTIATE_TEST_SUITE_P(
    Slide, Split,
    testing::Values(SplitCase{400, DocumentRow + 23, DocumentRow + 24},  // out of sight
                    SplitCase{392, DocumentRow + 23, DocumentRow + 24},  // 7 lines of the bar
                    SplitCase{391, DocumentRow + 23, DocumentRow + 24},  // 8 and 8
                    SplitCase{390, DocumentRow + 23, 0},                 // 9 lines: the bar's top row
                    SplitCase{376, DocumentRow + 23, 0},                 // row 24: 9 lines and 7
                    SplitCase{375, DocumentRow + 23, 0},                 // 8 and 8 on both rows
                    SplitCase{374, 0, 1},
                    SplitCase{368, 0, 1}),                               // fully shown
    [](const testing::TestParamInfo<SplitCase>& info) {
        return "LineCompare" + std::to_string(info.param.LineCompare);
    });

// The row drawn on most scan lines wins even when it is not the first.
TEST(RowShownOn, MajorityOfScanLines) {
    ScanLineMap map{};
    for (int line = 0; line < 16; ++line) {
        map[line].RowOffset = line < 5 ? 160 : 320;
    }
    EXPECT_EQ(RowShownOn(map, 0), 320);
}

}  // namespace
