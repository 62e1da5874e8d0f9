#include "platform/sim/simulated_pc.h"

#include <gtest/gtest.h>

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
