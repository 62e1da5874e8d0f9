/*
 * Runs ShowDocumentAt and SetDisplayStart on a simulated PC and checks text memory, the recorded
 * view position and the traced port writes and block moves. The fixture fills text memory with a
 * marker before each test, so a cell that still reads 'x' was not written by the view. The last
 * test needs no machine: it checks the carried document image itself.
 */
#include "document/viewport.h"

#include <gtest/gtest.h>

#include "platform/carried_block.h"

#include <cstring>

#include "platform/crtc.h"
#include "tests/support/sim_test_support.h"

namespace {

// A simulated PC with the viewer's variables as the run sequence sets them.
struct ViewportMachine : testing::Test {
    SimulatedPc Pc;
    void SetUp() override {
        SetActivePc(&Pc);
        LoadProgram(Pc);
        TakeCarriedBlock();
        for (uint16_t offset = 0; offset < TextMemoryBytes; offset += 2) {
            Pc.SetCell(offset, 'x', 0x4E);  // a marker no view leaves behind
        }
    }
    // Pc is a member of the fixture, so it must stop being the active PC before it is destroyed.
    void TearDown() override { SetActivePc(nullptr); }
    const uint8_t* DocumentPage() const { return Pc.TextMemory().data() + DocumentPageOffset; }
};

TEST_F(ViewportMachine, FirstViewFillsAllTwentyFiveRows) {
    Program.ViewBytes = FullPageBytes;
    ShowDocumentAt(0);
    EXPECT_EQ(std::memcmp(DocumentPage(), DocumentImage, FullPageBytes), 0);
    EXPECT_EQ(DocumentPage()[FullPageBytes], 'x') << "nothing past row 25 is touched";
    EXPECT_EQ(Pc.TextMemory()[0], 'x') << "the status page is not touched";
    EXPECT_EQ(Program.ViewPosition, 0);
}

TEST_F(ViewportMachine, LastViewPutsTheLastRowOnScreenRowTwentyThree) {
    Program.ViewBytes = ViewportBytes;
    // 16960 is 106 rows of 160 bytes, so screen row 23 (index 22) shows the document row with
    // index 106 + 22 = 128.
    ShowDocumentAt(16960);
    EXPECT_EQ(std::memcmp(DocumentPage() + 22 * RowBytes, DocumentImage + 128 * RowBytes, RowBytes), 0);
    EXPECT_EQ(std::memcmp(DocumentPage(), DocumentImage + 16960, ViewportBytes), 0);
    EXPECT_EQ(DocumentPage()[23 * RowBytes], 'x') << "rows 24 and 25 keep what they had";
    EXPECT_EQ(Program.ViewPosition, 16960);
}

TEST_F(ViewportMachine, SameOffsetTwiceRewritesTheSameBytes) {
    Program.ViewBytes = ViewportBytes;
    ShowDocumentAt(800);
    std::vector<uint8_t> first(DocumentPage(), DocumentPage() + ViewportBytes);
    ShowDocumentAt(800);
    EXPECT_EQ(std::vector<uint8_t>(DocumentPage(), DocumentPage() + ViewportBytes), first);
    EXPECT_EQ(Program.ViewPosition, 800);
    std::vector<TraceEvent> moves = EventsOf(Pc, TraceKind::TextMove);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].Number, DocumentPageOffset);
    EXPECT_EQ(moves[1].Value, ViewportBytes) << "one block move of the whole view";
}

// The start address goes low byte first, then high byte, each through the
// index and data ports.
TEST_F(ViewportMachine, DisplayStartWritesLowThenHigh) {
    SetDisplayStart(DocumentPageStart);
    std::vector<TraceEvent> writes = EventsOf(Pc, TraceKind::PortWrite);
    ASSERT_EQ(writes.size(), 4u);
    // The start address counts words: 0800h words is byte offset 1000h. Its low byte 00h goes to
    // CRTC register 0Dh and its high byte 08h to register 0Ch.
    uint16_t want[4][2] = {{0x3D4, 0x0D}, {0x3D5, 0x00}, {0x3D4, 0x0C}, {0x3D5, 0x08}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[i].Number, want[i][0]);
        EXPECT_EQ(writes[i].Value, want[i][1]);
    }
    EXPECT_EQ(Pc.DisplayStart(), 0x0800);
}

// The image the build carries keeps to what the viewer's screen can show:
// no blinking attribute and no character below 20h.
TEST(DocumentImage, HasNoBlinkAndNoLowCodes) {
    // Even bytes are characters, odd ones their attributes. The messages count rows and columns
    // from 1: i = 162 is row 2, column 2.
    for (int i = 0; i < DocumentImageBytes; i += 2) {
        ASSERT_GE(DocumentImage[i], 0x20) << "row " << i / RowBytes + 1 << " column " << (i % RowBytes) / 2 + 1;
        ASSERT_EQ(DocumentImage[i + 1] & 0x80, 0) << "row " << i / RowBytes + 1 << " column " << (i % RowBytes) / 2 + 1;
    }
}

}  // namespace
