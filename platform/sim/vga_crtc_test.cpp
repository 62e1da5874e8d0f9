#include "platform/sim/vga_crtc.h"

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

}  // namespace
