#include "platform/sim/break_delivery.h"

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

// A break that the program has not held off ends it, as DOS would.
TEST(SimulatedDos, UnheldBreakEndsTheProgram) {
    SimulatedPc pc;
    pc.Keys().Press(KeyControl, 1 * Ms);
    pc.Keys().Tap(KeyBreak, 2 * Ms);
    SetActivePc(&pc);
    EXPECT_THROW(pc.Advance(10 * Ms), ProgramTerminated);
    SetActivePc(nullptr);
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
