#include "host/picture/monitor_picture.h"

#include <gtest/gtest.h>

#include "platform/crtc.h"
#include "platform/vga.h"
#include "tests/support/sim_test_support.h"

namespace {

// With the split at 368 the picture's scan lines come from the document
// page down to line 368 and from the status page's top after it.
TEST(MonitorPicture, ScanLinesFollowTheSplit) {
    SimulatedPc pc;
    pc.SetCell(0x1000 + 23 * 160, 'D', 0x1F);  // document page row 24
    pc.SetCell(0, 'S', 0x4E);                  // status page row 1
    pc.SetCell(160, 'T', 0x4E);                // status page row 2
    SetActivePc(&pc);
    pc.PortOut(CrtcIndexPort, CrtcStartAddressHigh);
    pc.PortOut(CrtcDataPort, 0x08);
    pc.PortOut(CrtcIndexPort, CrtcLineCompare);
    pc.PortOut(CrtcDataPort, 0x70);
    pc.PortOut(CrtcIndexPort, CrtcMaximumScanLine);
    pc.PortOut(CrtcDataPort, 0x0F);  // Line Compare bit 9 clear, bit 8 stays set: 368
    SetActivePc(nullptr);
    ScreenScan scan = ScanOf(pc.Display());
    EXPECT_EQ(scan[368].Cells[0], 'D');
    EXPECT_EQ(scan[368].GlyphRow, 0);
    EXPECT_EQ(scan[369].Cells[0], 'S');
    EXPECT_EQ(scan[369].GlyphRow, 0);
    EXPECT_EQ(scan[384].Cells[0], 'S');
    EXPECT_EQ(scan[385].Cells[0], 'T');
    EXPECT_EQ(scan[399].Cells[0], 'T');
    EXPECT_EQ(scan[399].GlyphRow, 14);
}

}  // namespace
