#include "platform/sim/vga.h"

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

}  // namespace
