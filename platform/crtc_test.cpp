#include "platform/crtc.h"

#include <gtest/gtest.h>

#include "platform/sim/simulated_pc.h"

namespace {

// Line Compare's bits 8 and 9 are masked into their registers; with
// registers 0 to 7 protected only Overflow bit 4 takes the write.
TEST(Crtc, SetLineCompareMasksTheHighBitsIn) {
    struct Case {
        uint16_t Value;
        uint8_t Overflow;
        uint8_t MaximumScanLine;
    };
    for (Case c : {Case{0x0FF, 0x0F, 0x0F}, Case{0x1FF, 0x1F, 0x0F}, Case{0x2FF, 0x0F, 0x4F}, Case{0x3FF, 0x1F, 0x4F}}) {
        SimulatedPc pc;
        SetActivePc(&pc);
        SetLineCompare(c.Value);
        SetActivePc(nullptr);
        EXPECT_EQ(pc.LineCompare(), c.Value);
        EXPECT_EQ(pc.Crtc(0x07), c.Overflow) << std::hex << c.Value;
        EXPECT_EQ(pc.Crtc(0x09), c.MaximumScanLine) << std::hex << c.Value;
    }
}

}  // namespace
