#include "platform/sim/windows_multiplex.h"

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

}  // namespace
