#include "platform/sim/simulated_pc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/crtc.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/multiplex.h"
#include "platform/vga.h"
#include "tests/support/sim_test_support.h"

namespace {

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

}  // namespace
