/*
 * Checks the drawing of @ codes through a table of inputs, each with the row count and a few cells
 * it must give, and through single tests for what the table has no room for. Those cover the line
 * feed choice, the place of a fault and the counting of colour codes. Table cells are written as
 * row, column, character and attribute, with rows and columns from 0.
 */
#include "host/compiler/pcboard.h"

#include <gtest/gtest.h>

#include "host/compiler/compiler_test_support.h"

namespace {

using PcboardCase = DrawingCase;

class PcboardCodes : public testing::TestWithParam<PcboardCase> {};

TEST_P(PcboardCodes, DrawAsTheBoardShowedThem) {
    const PcboardCase& c = GetParam();
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    ASSERT_TRUE(ReadPcboard(c.Input, cells, notes, fault)) << fault.What;
    ExpectDrawing(cells, c);
}

// A code takes no cell, while a refused one is drawn byte by byte: "@Xab@XG1@" fills nine cells,
// with its @ at columns 0, 4 and 8. In the mixed case, ESC[1;31m on 1Fh keeps background 1 and
// sets bright red, giving 1Ch. A colour code replaces the whole attribute, brightness included, so
// @X02 after ESC[1m gives 02h, and a further ESC[1m makes it 0Ah.
INSTANTIATE_TEST_SUITE_P(
    Table, PcboardCodes,
    testing::Values(
        PcboardCase{"ColourCodeIsTheAttribute", "a@X1Eb@X07c", 1, {{0, 0, 'a', 0x07}, {0, 1, 'b', 0x1E}, {0, 2, 'c', 0x07}}},
        PcboardCase{"BackgroundAbove7SetsBit7", "@XCFx", 1, {{0, 0, 'x', 0xCF}}},
        PcboardCase{"CodeAcrossLineEnds", "@X4Ea\r\nb", 2, {{1, 0, 'b', 0x4E}}},
        PcboardCase{"LowerCaseOrBrokenCodesAreText", "@Xab@XG1@", 1,
                    {{0, 0, '@', 0x07}, {0, 1, 'X', 0x07}, {0, 2, 'a', 0x07}, {0, 4, '@', 0x07}, {0, 8, '@', 0x07}}},
        PcboardCase{"CutCodeIsText", "@X1", 1, {{0, 0, '@', 0x07}, {0, 2, '1', 0x07}}},
        PcboardCase{"ClearScreenInTheAttribute", "old\r\n@X1F@CLS@new", 25,
                    {{0, 0, 'n', 0x1F}, {0, 3, ' ', 0x1F}, {1, 0, ' ', 0x1F}, {24, 79, ' ', 0x1F}}},
        PcboardCase{"PositionOnTheRow", "ab@POS:10@c@POS:1@d", 1, {{0, 9, 'c', 0x07}, {0, 0, 'd', 0x07}, {0, 1, 'b', 0x07}}},
        PcboardCase{"BrokenPositionIsText", "@POS:x@", 1, {{0, 0, '@', 0x07}, {0, 4, ':', 0x07}}},
        PcboardCase{"AnsiMixedIn", "@X1Fa\x1B[1;31mb\x1B[2;3Hc", 2,
                    {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x1C}, {1, 2, 'c', 0x1C}}},
        PcboardCase{"ColourCodeAfterAnsiBrightness", "\x1B[1m@X02x\x1B[1my", 1, {{0, 0, 'x', 0x02}, {0, 1, 'y', 0x0A}}},
        PcboardCase{"EndOfFileByteEnds", "a\x1A@X1Fb", 1, {{0, 0, 'a', 0x07}, {0, 1, ' ', 0x07}}}),
    [](const testing::TestParamInfo<PcboardCase>& info) { return info.param.Name; });

TEST(Pcboard, LineFeedsAloneStartNewLinesWhenAsked) {
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    // There is no carriage return in the input, so only LineFeed::NewLine accounts for 'c' landing
    // in column 0.
    ASSERT_TRUE(ReadPcboard("ab\ncd", cells, notes, fault, LineFeed::NewLine));
    EXPECT_EQ(cells.At(1, 0), (Cell{'c', 0x07}));
}

TEST(Pcboard, BrokenEscapeSequenceIsAFaultAtItsByte) {
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    ASSERT_FALSE(ReadPcboard("@X1Fab\x1B[1", cells, notes, fault));
    // The colour code is bytes 0 to 3 and "ab" bytes 4 and 5, so the fault is at the escape byte
    // that opens the cut sequence, not at the end of the data. The grid stays empty on failure.
    EXPECT_EQ(fault.Offset, 6u);
    EXPECT_EQ(cells.Rows(), 0);
}

TEST(Pcboard, CountsWellFormedColourCodesOnly) {
    // "@Xzz" has no hex digits and is passed over; below, the count stops at `enough`, and "@Xam"
    // fails for its small letters.
    EXPECT_EQ(CountPcboardCodes("@X1F @Xzz @X0A @X07", 10), 3u);
    EXPECT_EQ(CountPcboardCodes("@X1F @X0A @X07", 2), 2u);
    EXPECT_EQ(CountPcboardCodes("mail@Xample.org", 10), 0u);
}

}  // namespace
