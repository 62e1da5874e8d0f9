// The viewer started on each screen a shell may leave: whatever it finds,
// the user sees the document, the closing screen and the prompt again.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "document/viewport.h"
#include "platform/bios.h"
#include "platform/sim/bios_data_area.h"
#include "platform/sim/monitor.h"
#include "tests/support/sim_test_support.h"

namespace {

struct StartScreen {
    const char* Name;
    uint8_t Mode;
    uint16_t FontLoad;
};

void PrintTo(const StartScreen& screen, std::ostream* out) {
    *out << screen.Name;
}

class StartedFrom : public testing::TestWithParam<StartScreen> {};

constexpr uint8_t TopLeftCorner = 0xDA;  // the bar's "┌"

TEST_P(StartedFrom, DocumentThenClosingScreenThenExit) {
    SimulatedPc pc;
    pc.SetStartMode(GetParam().Mode, GetParam().FontLoad);
    pc.RecordFrames(true);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    EXPECT_EQ(pc.ExitCode(), 0);

    // The first view: document rows 1 to 23 on screen rows 1 to 23, each a
    // whole text row of 16 scan lines, and the status bar below the split.
    const DisplaySnapshot* first = FrameShownAt(pc.Frames(), 1900 * Ms);
    ASSERT_NE(first, nullptr);
    ScanLineMap map = MapScanLines(first->Crtc);
    for (int row = 1; row <= 23; ++row) {
        int offset = WholeRowOffset(map, row);
        ASSERT_EQ(offset, DocumentPageOffset + (row - 1) * RowBytes) << "screen row " << row << "\n"
                                                                     << DescribeScreen(*first);
        ASSERT_EQ(std::memcmp(&first->Text[offset], DocumentImage + (row - 1) * RowBytes, RowBytes), 0)
            << "screen row " << row << "\n"
            << DescribeScreen(*first);
    }
    EXPECT_EQ(map[369].RowOffset, 0) << "the bar starts below scan line 368";
    EXPECT_EQ(CharacterAt(*first, 0, 1), TopLeftCorner);

    // The closing screen, in 80 x 25 colour text with the 16-line font.
    DisplaySnapshot last = pc.Display();
    map = MapScanLines(last.Crtc);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(WholeRowOffset(map, row), (row - 1) * RowBytes) << "screen row " << row;
    }
    EXPECT_EQ(RowText(last, 0).substr(0, 28), "tolvanmere-sounds nfo reader");
    EXPECT_EQ(RowText(last, 6 * RowBytes).substr(0, 18), "Tolv_Nfo.Exe /TOLV");
    EXPECT_EQ(pc.CursorColumn(), 1);
    EXPECT_EQ(pc.CursorRow(), 9);
    EXPECT_EQ(pc.CursorShape(), 0x0C0D);
    const BiosDataArea& bda = pc.BiosData();
    EXPECT_EQ(bda.Byte(BdaVideoMode), 3);
    EXPECT_EQ(bda.Word(BdaColumns), 80);
    EXPECT_EQ(bda.Byte(BdaRowsMinusOne), 24);
    EXPECT_EQ(bda.Word(BdaCharacterHeight), 16);
    EXPECT_TRUE(pc.ColourPorts());
}

INSTANTIATE_TEST_SUITE_P(Screens, StartedFrom,
                         testing::Values(StartScreen{"Mode3Rows25", 3, 0}, StartScreen{"Mode3Rows50", 3, VideoCharacterGenerator | LoadRomFont8x8},
                                         StartScreen{"Mode3Rows28", 3, 0x1111}, StartScreen{"Mode0", 0, 0},
                                         StartScreen{"Mode1", 1, 0}, StartScreen{"Mode7", 7, 0}),
                         [](const testing::TestParamInfo<StartScreen>& info) { return info.param.Name; });

}  // namespace
