#include "platform/sim/simulated_pc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/multiplex.h"
#include "tests/support/sim_test_support.h"
#include "platform/vga.h"

namespace {

// Registers 0 to 7 are write-protected while 11h bit 7 is set; then only
// Overflow bit 4 takes a write. Clearing the bit lifts the protection.
TEST(SimulatedCrtc, WriteProtectionOfRegistersZeroToSeven) {
    SimulatedPc pc;
    SetActivePc(&pc);
    CrtcWrite(0x07, 0x00);
    CrtcWrite(0x01, 0x10);
    EXPECT_EQ(CrtcRead(0x07), 0x0F);
    EXPECT_EQ(CrtcRead(0x01), 0x4F);
    CrtcWrite(0x09, 0x00);
    EXPECT_EQ(CrtcRead(0x09), 0x00) << "registers above 7 are not protected";
    CrtcModify(CrtcVerticalRetraceEnd, 0x80, 0x00);
    CrtcWrite(0x07, 0x00);
    EXPECT_EQ(CrtcRead(0x07), 0x00);
    SetActivePc(nullptr);
}

// Input Status #1 bit 3 is set on lines 412 and 413 of each 449-line frame;
// WaitForRetrace returns within a port access of the start of the pulse.
TEST(SimulatedVga, RetraceTiming) {
    EXPECT_NEAR(1e9 / FrameNs, 70.086, 0.001);
    SimulatedPc pc;
    SetActivePc(&pc);
    int64_t previous = -1;
    for (int i = 0; i < 5; ++i) {
        WaitForRetrace();
        int64_t sinceStart = pc.Now() % FrameNs - RetraceStartLine * LineNs;
        EXPECT_GE(sinceStart, 0);
        EXPECT_LE(sinceStart, 1000);
        if (previous >= 0) {
            EXPECT_EQ(SimulatedPc::FrameAt(pc.Now()), SimulatedPc::FrameAt(previous) + 1);
        }
        previous = pc.Now();
    }
    SetActivePc(nullptr);
    EXPECT_FALSE(SimulatedPc::InRetrace(411 * LineNs + LineNs - 1));
    EXPECT_TRUE(SimulatedPc::InRetrace(412 * LineNs));
    EXPECT_TRUE(SimulatedPc::InRetrace(414 * LineNs - 1));
    EXPECT_FALSE(SimulatedPc::InRetrace(414 * LineNs));
}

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

// A break that the program has not held off ends it, as DOS would.
TEST(SimulatedDos, UnheldBreakEndsTheProgram) {
    SimulatedPc pc;
    pc.Keys().Press(KeyControl, 1 * Ms);
    pc.Keys().Tap(KeyBreak, 2 * Ms);
    SetActivePc(&pc);
    EXPECT_THROW(pc.Advance(10 * Ms), ProgramTerminated);
    SetActivePc(nullptr);
}

TEST(SimulatedPc, TimeLimitStopsABusyLoop) {
    SimulatedPc pc;
    pc.SetTimeLimit(5 * Ms);
    SetActivePc(&pc);
    EXPECT_THROW(
        for (;;) { PortIn(KeyboardDataPort); }, SimulationTimeLimit);
    SetActivePc(nullptr);
}

// A live front end is told of every vertical retrace, at its time.
TEST(SimulatedPcLive, FrameWatchSeesEveryRetraceAtItsTime) {
    SimulatedPc pc;
    std::vector<int64_t> seen;
    pc.WatchFrames([&](int64_t retraceNs) {
        EXPECT_EQ(pc.Now(), retraceNs);
        seen.push_back(retraceNs);
    });
    pc.Advance(5 * FrameNs);
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], RetraceStartLine * LineNs + static_cast<int64_t>(i) * FrameNs);
    }
}

// Only a read of port 60h with the keyboard quiet waits; a key pressed
// during the wait is what that read returns, and while it is held no read
// waits.
TEST(SimulatedPcLive, IdleWaitStretchesOnlyQuietKeyboardReads) {
    SimulatedPc pc;
    std::vector<int64_t> waits;
    pc.SetIdleWait([&](int64_t nowNs) {
        waits.push_back(nowNs);
        pc.Keys().Press(KeyEsc, nowNs + 300 * Ms);
        return 300 * Ms;
    });
    SetActivePc(&pc);
    PortIn(InputStatus1Port);
    EXPECT_TRUE(waits.empty()) << "other ports never wait";
    EXPECT_EQ(PortIn(KeyboardDataPort), ScanEsc);
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_GE(pc.Now(), 300 * Ms);
    PortIn(KeyboardDataPort);
    EXPECT_EQ(waits.size(), 1u) << "Esc is held";
    SetActivePc(nullptr);
}

// Waiting idle reads change nothing the program shows: the same key
// script gives the same views with and without them.
TEST(SimulatedPcLive, IdleWaitsLeaveTheViewsAsTheyWere) {
    auto views = [](bool wait) {
        SimulatedPc pc;
        pc.SetTimeLimit(6 * Seconds);
        if (wait) {
            pc.SetIdleWait([](int64_t) { return 3 * Ms; });
        }
        ViewLog log;
        log.Attach(pc);
        pc.Keys().Tap(KeyPgDn, 100 * Ms, 40 * Ms);
        pc.Keys().Tap(KeyEnd, 1 * Seconds, 40 * Ms);
        pc.Keys().Tap(KeyPgUp, 2 * Seconds, 40 * Ms);
        pc.Keys().Tap(KeyHome, 3 * Seconds, 40 * Ms);
        pc.Keys().Tap(KeyEsc, 4 * Seconds);
        EXPECT_TRUE(RunNavigationFrom(pc, 0));
        std::vector<int> distinct;
        for (int offset : log.Offsets) {
            if (distinct.empty() || distinct.back() != offset) {
                distinct.push_back(offset);
            }
        }
        return distinct;
    };
    std::vector<int> plain = views(false);
    EXPECT_EQ(plain.size(), 23u + 1u + 23u + 1u) << "page, end, page back, home";
    EXPECT_EQ(views(true), plain);
}

// The critical section is held from the first begin until as many ends
// have followed; an end too many leaves it released.
TEST(SimulatedWindows, CriticalSectionCallsNest) {
    SimulatedPc pc;
    SetActivePc(&pc);
    std::vector<bool> held;
    for (uint16_t function : {WindowsBeginCriticalSection, WindowsBeginCriticalSection, WindowsEndCriticalSection,
                              WindowsEndCriticalSection, WindowsEndCriticalSection, WindowsBeginCriticalSection}) {
        Registers registers = {function, 0, 0, 0, 0};
        Multiplex(registers);
        held.push_back(pc.InCriticalSection());
    }
    EXPECT_FALSE(pc.FocusRequested());
    Registers focus = {WindowsSetFocus, 0, 0, 0, 0};
    Multiplex(focus);
    SetActivePc(nullptr);
    EXPECT_EQ(held, (std::vector<bool>{true, true, true, false, false, true}));
    EXPECT_TRUE(pc.FocusRequested());
}

// With the trace off, nothing is recorded.
TEST(SimulatedPcLive, TraceCanBeSwitchedOff) {
    SimulatedPc pc;
    pc.RecordTrace(false);
    SetActivePc(&pc);
    Registers registers = {WindowsBeginCriticalSection, 0, 0, 0, 0};
    Multiplex(registers);
    PortOut(CrtcIndexPort, 0x0C);
    SetActivePc(nullptr);
    EXPECT_TRUE(pc.Trace().empty());
}
}  // namespace

namespace {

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

// In mode 7 the CRT controller and Input Status #1 answer at 3B4h, 3B5h
// and 3BAh; nothing answers at 3D4h, 3D5h and 3DAh (reads give FFh), and a
// block move to segment B800h finds no text memory there. The BIOS still
// draws on the monochrome screen.
TEST(SimulatedVga, MonochromeModeMovesPortsAndTextMemory) {
    SimulatedPc pc;
    pc.SetStartMode(7);
    SetActivePc(&pc);
    PortOut(CrtcIndexPort, CrtcStartAddressHigh);
    PortOut(CrtcDataPort, 0x08);
    EXPECT_EQ(pc.Crtc(CrtcStartAddressHigh), 0x00);
    EXPECT_EQ(PortIn(CrtcDataPort), 0xFF);
    bool colourRetrace = false;
    bool monochromeRetrace = false;
    for (int i = 0; i < 20000; ++i) {
        colourRetrace |= (PortIn(InputStatus1Port) & VerticalRetraceBit) == 0;
        monochromeRetrace |= (PortIn(0x3BA) & VerticalRetraceBit) != 0;
    }
    EXPECT_FALSE(colourRetrace) << "3DAh floats high: its retrace bit never clears";
    EXPECT_TRUE(monochromeRetrace);
    PortOut(0x3B4, CrtcStartAddressHigh);
    PortOut(0x3B5, 0x08);
    EXPECT_EQ(pc.Crtc(CrtcStartAddressHigh), 0x08);
    const uint8_t cells[] = {'v', 0x1F};
    TextMove(0, cells, 2);
    EXPECT_EQ(pc.TextMemory()[0], ' ');
    Registers clear = {0x0600, 0x7000, 0x0000, 0x184F, 0};
    VideoBios(clear);
    SetActivePc(nullptr);
    EXPECT_EQ(pc.TextMemory()[1], 0x70);
}

// DOS services 35h and 25h read and change the vector table, 33h the break
// checking flag; the exit puts back 22h to 24h as the PSP kept them at the
// program's start, and nothing else.
TEST(SimulatedDos, VectorsBreakFlagAndWhatTheExitPutsBack) {
    SimulatedPc pc;
    pc.SetBreakChecking(true);
    pc.Vectors().Set(0x24, {0x1111, 0x2222});
    std::array<FarPointer, 256> before = pc.Vectors().All();
    SetActivePc(&pc);
    pc.StartProgram();
    EXPECT_EQ(GetVector(0x24), (FarPointer{0x1111, 0x2222}));
    for (uint8_t vector : {0x1B, 0x22, 0x23, 0x24, 0x2F}) {
        SetVector(vector, {0x0042, 0x3333});
    }
    EXPECT_EQ(GetVector(0x2F), (FarPointer{0x0042, 0x3333}));
    Registers get = {0x3300, 0, 0, 0, 0};
    DosCall(get);
    EXPECT_EQ(get.Dx & 0xFF, 1);
    Registers off = {0x3301, 0, 0, 0x0000, 0};
    DosCall(off);
    EXPECT_FALSE(pc.BreakChecking());
    EXPECT_THROW(ExitToDos(5), ProgramExit);
    SetActivePc(nullptr);
    for (int vector = 0; vector < 256; ++vector) {
        bool putBack = vector >= 0x22 && vector <= 0x24;
        bool changed = putBack || vector == 0x1B || vector == 0x2F;
        FarPointer want = changed && !putBack ? FarPointer{0x0042, 0x3333} : before[vector];
        EXPECT_EQ(pc.Vectors().Get(static_cast<uint8_t>(vector)), want) << "vector " << std::hex << vector;
    }
    EXPECT_EQ(pc.ExitCode(), 5);
}

// Ctrl-Break raises 1Bh and, through DOS's handler there, 23h; Ctrl-C
// raises 23h. The program's handler ignores them, the shell's handler ends
// the program, and a vector that leads anywhere else is a fault.
TEST(SimulatedDos, BreakKeysGoWhereTheVectorsLead) {
    struct Case {
        FarPointer At1B;
        FarPointer At23;
        const char* ControlBreak;  // what ends the run, "" if nothing does
        const char* ControlC;
    };
    FarPointer nowhere = {0x5678, 0x1234};
    for (Case c : {Case{DosControlBreakHandler, ShellControlCHandler, "ended", "ended"},
                   Case{ProgramIgnoringHandler, ShellControlCHandler, "", "ended"},
                   Case{DosControlBreakHandler, ProgramIgnoringHandler, "", ""},
                   Case{nowhere, ProgramIgnoringHandler, "1234:5678", ""},
                   Case{ProgramIgnoringHandler, nowhere, "", "1234:5678"}}) {
        for (bool controlBreak : {true, false}) {
            SimulatedPc pc;
            pc.Vectors().Set(0x1B, c.At1B);
            pc.Vectors().Set(0x23, c.At23);
            pc.Keys().Press(KeyControl, 1 * Ms);
            pc.Keys().Tap(controlBreak ? KeyBreak : KeyC, 2 * Ms);
            std::string ended;
            try {
                pc.Advance(20 * Ms);
            } catch (const ProgramTerminated& terminated) {
                ended = terminated.what();
            }
            std::string want = controlBreak ? c.ControlBreak : c.ControlC;
            if (want.empty()) {
                EXPECT_EQ(ended, "");
                EXPECT_EQ(EventsOf(pc, TraceKind::BreakIgnored).size(), 1u);
            } else {
                EXPECT_NE(ended.find(want), std::string::npos) << ended;
            }
        }
    }
}

}  // namespace
