#include "platform/sim/video_bios.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/crtc.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/support/sim_test_support.h"

namespace {

// A mode set resets what the viewer changed: display start, split, cursor,
// text memory.
TEST(SimulatedBios, ModeSetResetsTheDisplay) {
    SimulatedPc pc;
    SetActivePc(&pc);
    CrtcWrite(CrtcStartAddressHigh, 0x08);
    CrtcWrite(CrtcLineCompare, 0x70);
    pc.SetCell(0x1234, 'q', 0x4E);
    Registers cursor = {0x0200, 0, 0, 0x0A05, 0};
    VideoBios(cursor);
    Registers mode = {0x0003, 0, 0, 0, 0};
    VideoBios(mode);
    SetActivePc(nullptr);
    EXPECT_EQ(pc.DisplayStart(), 0);
    EXPECT_EQ(pc.LineCompare(), 0x3FF);
    EXPECT_EQ(pc.TextMemory()[0x1234], ' ');
    EXPECT_EQ(pc.TextMemory()[0x1235], 0x07);
    EXPECT_EQ(pc.CursorRow(), 1);
    EXPECT_EQ(pc.CursorShape(), 0x0607);
}

// Interrupt 10h function 1003h switches bit 7 of an attribute between blink
// and bright background in the attribute controller's mode control; a mode
// set gives blink back.
TEST(SimulatedBios, BlinkOffUntilTheNextModeSet) {
    SimulatedPc pc;
    SetActivePc(&pc);
    EXPECT_TRUE(pc.Display().Blinks());
    Registers off = {0x1003, 0x0000, 0, 0, 0};
    VideoBios(off);
    EXPECT_EQ(pc.AttributeMode(), 0x04);
    EXPECT_FALSE(pc.Display().Blinks());
    EXPECT_EQ(pc.Display().Background(0xC7), 0x0C);
    Registers on = {0x1003, 0x0001, 0, 0, 0};
    VideoBios(on);
    EXPECT_EQ(pc.AttributeMode(), 0x0C);
    EXPECT_EQ(pc.Display().Background(0xC7), 0x04);
    VideoBios(off);
    Registers mode = {0x0003, 0, 0, 0, 0};
    VideoBios(mode);
    SetActivePc(nullptr);
    EXPECT_EQ(pc.AttributeMode(), 0x0C);
    EXPECT_TRUE(pc.Display().Blinks());
}

// What the BIOS reports of the screen: function 0Fh the mode and columns,
// function 1130h the character height and rows minus one.
struct ReportedScreen {
    uint16_t ModeAx;
    uint16_t Height;
    uint8_t RowsMinusOne;
};

ReportedScreen Report() {
    Registers mode = {0x0F00, 0, 0, 0, 0};
    VideoBios(mode);
    Registers font = {0x1130, 0, 0, 0, 0};
    VideoBios(font);
    return {mode.Ax, font.Cx, static_cast<uint8_t>(font.Dx)};
}

// Each text mode set leaves its screen in the BIOS data area, where
// functions 0Fh and 1130h report it, and the adapter set up for it.
TEST(SimulatedBios, TextModeSetsFillTheDataArea) {
    struct Case {
        uint8_t Mode;
        uint8_t Columns;
        uint16_t PageBytes;
        uint16_t CrtcBase;
        uint8_t HorizontalDisplayEnd;
    };
    for (Case c : {Case{0, 40, 0x800, 0x3D4, 0x27}, Case{1, 40, 0x800, 0x3D4, 0x27}, Case{2, 80, 0x1000, 0x3D4, 0x4F},
                   Case{3, 80, 0x1000, 0x3D4, 0x4F}, Case{7, 80, 0x1000, 0x3B4, 0x4F}}) {
        SimulatedPc pc;
        pc.SetStartMode(0x13);
        SetActivePc(&pc);
        Registers set = {c.Mode, 0, 0, 0, 0};
        VideoBios(set);
        ReportedScreen reported = Report();
        SetActivePc(nullptr);
        const BiosDataArea& bda = pc.BiosData();
        EXPECT_EQ(bda.Byte(BdaVideoMode), c.Mode);
        EXPECT_EQ(bda.Word(BdaColumns), c.Columns) << "mode " << int(c.Mode);
        EXPECT_EQ(bda.Word(BdaPageBytes), c.PageBytes) << "mode " << int(c.Mode);
        EXPECT_EQ(bda.Word(BdaCrtcBase), c.CrtcBase) << "mode " << int(c.Mode);
        EXPECT_EQ(bda.Byte(BdaRowsMinusOne), 24) << "mode " << int(c.Mode);
        EXPECT_EQ(bda.Word(BdaCharacterHeight), 16) << "mode " << int(c.Mode);
        EXPECT_EQ(reported.ModeAx, (c.Columns << 8) | c.Mode) << "mode " << int(c.Mode);
        EXPECT_EQ(reported.Height, 16) << "mode " << int(c.Mode);
        EXPECT_EQ(reported.RowsMinusOne, 24) << "mode " << int(c.Mode);
        EXPECT_EQ(pc.Crtc(0x01), c.HorizontalDisplayEnd) << "mode " << int(c.Mode);
        EXPECT_EQ(pc.ColourPorts(), c.CrtcBase == 0x3D4) << "mode " << int(c.Mode);
        EXPECT_EQ(pc.MemoryWindow() == TextWindow::Colour, c.Mode != 7) << "mode " << int(c.Mode);
    }
}

// A mode set with AL bit 7 keeps text memory, and function 0Fh says so in
// bit 7 of the mode; the next plain mode set clears the bit.
TEST(SimulatedBios, KeptMemoryShowsInTheReportedMode) {
    SimulatedPc pc;
    pc.SetCell(0x20, 'k', 0x4E);
    SetActivePc(&pc);
    Registers keep = {0x0083, 0, 0, 0, 0};
    VideoBios(keep);
    EXPECT_EQ(pc.TextMemory()[0x20], 'k');
    EXPECT_EQ(Report().ModeAx, 0x5083);
    Registers plain = {0x0003, 0, 0, 0, 0};
    VideoBios(plain);
    EXPECT_EQ(Report().ModeAx, 0x5003);
    SetActivePc(nullptr);
    EXPECT_EQ(pc.TextMemory()[0x20], ' ');
}

// The ROM font loads of function 11h in 80 x 25 text: the 1xh forms fit as
// many rows of the font as the 400 displayed lines hold and move the
// cursor to the font's lines; the 0xh forms load the glyphs only.
TEST(SimulatedBios, FontLoadsSetRowsAndCharacterHeight) {
    struct Case {
        uint16_t Ax;
        uint8_t RowsMinusOne;
        uint8_t Height;
        uint16_t PageBytes;
        uint16_t Cursor;
    };
    for (Case c : {Case{0x1111, 27, 14, 0x1800, 0x0B0C}, Case{0x1112, 49, 8, 0x2000, 0x0607},
                   Case{0x1114, 24, 16, 0x1000, 0x0D0E}, Case{0x1101, 24, 16, 0x1000, 0x0607},
                   Case{0x1102, 24, 16, 0x1000, 0x0607}, Case{0x1104, 24, 16, 0x1000, 0x0607}}) {
        SimulatedPc pc;
        SetActivePc(&pc);
        Registers font = {c.Ax, 0, 0, 0, 0};
        VideoBios(font);
        ReportedScreen reported = Report();
        SetActivePc(nullptr);
        EXPECT_EQ(reported.RowsMinusOne, c.RowsMinusOne) << std::hex << c.Ax;
        EXPECT_EQ(reported.Height, c.Height) << std::hex << c.Ax;
        EXPECT_EQ(pc.BiosData().Word(BdaPageBytes), c.PageBytes) << std::hex << c.Ax;
        EXPECT_EQ(pc.Crtc(CrtcMaximumScanLine), 0x40 | (c.Height - 1)) << std::hex << c.Ax;
        EXPECT_EQ(pc.CursorShape(), c.Cursor) << std::hex << c.Ax;
        EXPECT_EQ(reported.ModeAx, 0x5003) << std::hex << c.Ax;
    }
}

}  // namespace
