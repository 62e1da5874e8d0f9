#include "platform/break_hold.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/sim_test_support.h"

namespace {

// A machine whose break vectors are not where DOS put them, as a resident
// program may leave them.
void MoveBreakVectors(SimulatedPc& pc) {
    pc.Vectors().Set(0x1B, {0x0A10, 0x09C0});
    pc.Vectors().Set(0x23, {0x0B20, 0x09C0});
}

// HoldBreak points both break vectors at the program's handler and
// switches break checking off; GiveBackBreak puts back every vector and
// the flag exactly, for BREAK ON and BREAK OFF.
TEST(BreakHold, HoldsThenGivesBackExactly) {
    for (bool breakOn : {true, false}) {
        SimulatedPc pc;
        MoveBreakVectors(pc);
        pc.SetBreakChecking(breakOn);
        std::array<FarPointer, 256> before = pc.Vectors().All();
        SetActivePc(&pc);
        ClearProgramState();
        HoldBreak();
        EXPECT_EQ(pc.Vectors().Get(0x1B), ProgramIgnoringHandler);
        EXPECT_EQ(pc.Vectors().Get(0x23), ProgramIgnoringHandler);
        EXPECT_FALSE(pc.BreakChecking());
        GiveBackBreak();
        SetActivePc(nullptr);
        EXPECT_TRUE(pc.Vectors().All() == before) << "BREAK " << (breakOn ? "ON" : "OFF");
        EXPECT_EQ(pc.BreakChecking(), breakOn);
    }
}

// With nothing held there is nothing to give back: no DOS call at all.
TEST(BreakHold, GivesBackNothingWhenNothingWasHeld) {
    SimulatedPc pc;
    SetActivePc(&pc);
    ClearProgramState();
    GiveBackBreak();
    SetActivePc(nullptr);
    EXPECT_TRUE(EventsOf(pc, TraceKind::Interrupt).empty());
}

// A whole run, with Ctrl-Break and Ctrl-C pressed while viewing: after the
// exit every vector (09h, 1Bh, 1Ch, 23h, 24h and 2Fh among them) and the
// break flag are what they were before.
TEST(BreakHold, TheViewerLeavesEveryVectorAndTheBreakFlagAsItFoundThem) {
    for (bool breakOn : {true, false}) {
        SimulatedPc pc;
        MoveBreakVectors(pc);
        pc.SetBreakChecking(breakOn);
        std::array<FarPointer, 256> before = pc.Vectors().All();
        PressBreakKeys(pc.Keys(), 1500 * Ms);
        RunOutcome outcome = RunViewerUntilEsc(pc, 2500 * Ms);
        ASSERT_TRUE(outcome.Exited) << outcome.Why;
        EXPECT_EQ(EventsOf(pc, TraceKind::BreakIgnored).size(), 2u);
        for (int vector = 0; vector < 256; ++vector) {
            EXPECT_EQ(pc.Vectors().Get(static_cast<uint8_t>(vector)), before[vector])
                << "BREAK " << (breakOn ? "ON" : "OFF") << ", vector " << std::hex << vector;
        }
        EXPECT_EQ(pc.BreakChecking(), breakOn);
    }
}

}  // namespace
