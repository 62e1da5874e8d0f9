/*
 * Feeds ReadIceDraw files built in memory and checks both what it fills in and how it refuses. The
 * fixtures wrap a string of cells in a header, font and palette, so a test varies only the part it
 * is about. The first two tests read good files. A table then drives one parameterised test
 * through damaged files, each with the byte offset and exact message expected.
 */
#include "host/compiler/ice_draw.h"

#include <gtest/gtest.h>

#include "host/compiler/art_fixtures.h"
#include "host/compiler/compiler_test_support.h"

namespace {

using namespace art_fixtures;

// The cells add up to 2 + 4 + 3 = 9, so the 3 x 3 drawing is exactly full. The run covers cells 2
// to 5: the last of row 0 and the whole of row 1.
TEST(IceDraw, ReadsCellsRunsFontAndPalette) {
    // 3 x 3 cells: two pairs, a run of 4 across the row's end, then the
    // pair 01h 1Fh, which is a cell and no run, and two more.
    const std::string cells = CellBytes({{'a', 0x1F}, {'b', 0x9E}}) + IceDrawRun(4, {'=', 0x4C}) +
                              CellBytes({{0x01, 0x1F}, {'y', 0x07}, {'z', 0xF0}});
    std::string colours = VgaColours();
    // Colour 4 starts at byte 12 of the palette, three bytes a colour, and 63 is the most 6 bits
    // hold. The change is what makes IsBiosPalette false below.
    colours[3 * 4] = 63;  // red a brighter red
    CellsWithLook document;
    ImportFault fault;
    ASSERT_TRUE(ReadIceDraw(IceDraw(3, 3, cells, colours), document, fault)) << fault.What;
    ASSERT_EQ(document.Cells.Width(), 3);
    ASSERT_EQ(document.Cells.Rows(), 3);
    const Cell want[9] = {{'a', 0x1F}, {'b', 0x9E}, {'=', 0x4C}, {'=', 0x4C}, {'=', 0x4C},
                          {'=', 0x4C}, {0x01, 0x1F}, {'y', 0x07}, {'z', 0xF0}};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(document.Cells.At(i / 3, i % 3), want[i]) << "cell " << i;
    ASSERT_TRUE(document.Font.has_value());
    EXPECT_EQ(document.Font->Height, 16);
    EXPECT_EQ(FontBytes(*document.Font), Font());
    ASSERT_TRUE(document.Palette.has_value());
    EXPECT_EQ(PaletteBytes(*document.Palette), colours);
    EXPECT_FALSE(IsBiosPalette(*document.Palette));
}

// One pair is given for 80 x 3 = 240 cells. Row 2, column 79 is the very last of them, so the
// blank fill has to reach the end.
TEST(IceDraw, CellsThatStopShortLeaveBlankRows) {
    CellsWithLook document;
    ImportFault fault;
    ASSERT_TRUE(ReadIceDraw(IceDraw(80, 3, CellBytes({{'a', 0x1F}})), document, fault)) << fault.What;
    EXPECT_EQ(document.Cells.Rows(), 3);
    EXPECT_EQ(document.Cells.At(2, 79), Cell{});
    EXPECT_TRUE(IsBiosPalette(*document.Palette));
}

using FaultCase = ByteFaultCase;

class IceDrawFaults : public testing::TestWithParam<FaultCase> {};

// The document must stay empty even when the fault is in the file's last byte, after cells and
// font have been passed.
TEST_P(IceDrawFaults, AreRefusedAtTheirByte) {
    CellsWithLook document;
    ImportFault fault;
    ASSERT_FALSE(ReadIceDraw(GetParam().File, document, fault));
    EXPECT_EQ(fault.Offset, GetParam().Offset);
    EXPECT_EQ(fault.What, GetParam().What);
    EXPECT_EQ(document.Cells.Rows(), 0);
    EXPECT_FALSE(document.Font.has_value());
}

// Four bytes, at 12 to 15 after the header, so whatever a case appends starts at byte 16.
const std::string TwoCells = CellBytes({{'a', 0x1F}, {'b', 0x1F}});

// Offsets are counted from the file's start. The last case is 12 + 4 bytes of header and cells,
// 4096 of font, then byte 47 of the palette: 15 * 3 + 2, the blue of colour 15. "\x04" is a
// literal of its own because a hexadecimal escape would otherwise take in the digit after it.
INSTANTIATE_TEST_SUITE_P(
    Table, IceDrawFaults,
    testing::Values(
        FaultCase{"NotIceDraw", "\x04" "2.0" + std::string(5000, ' '), 0,
                  "expected an iCE Draw file, which starts with 04h and \"1.4\""},
        FaultCase{"CutHeader", std::string("\x04" "1.4\x00\x00", 6), 6,
                  "the file ends after 6 bytes: an iCE Draw file has a 12-byte header and ends with a font of 4096 "
                  "bytes and a palette of 48, 4156 bytes at least"},
        FaultCase{"CutFontOrPalette", IceDraw(2, 1, TwoCells).substr(0, 4100), 4100,
                  "the file ends after 4100 bytes: an iCE Draw file has a 12-byte header and ends with a font of "
                  "4096 bytes and a palette of 48, 4156 bytes at least"},
        FaultCase{"WidthOf0", IceDraw(2, 1, TwoCells).replace(4, 2, Le16(5)), 8,
                  "the header gives a width of 0 cells: the last column (1) is before the first (5)"},
        FaultCase{"HeightOf0", IceDraw(2, 1, TwoCells).replace(6, 2, Le16(1)), 10,
                  "the header gives a height of 0 rows: the last row (0) is before the first (1)"},
        FaultCase{"RunPastTheLastCell", IceDraw(2, 2, TwoCells + IceDrawRun(3, {'x', 0x07})), 16,
                  "a run of 3 cells goes past the drawing's last cell: 2 of its 2 x 2 are left"},
        FaultCase{"CellsPastTheLastCell", IceDraw(1, 1, TwoCells), 14,
                  "the cells go on past the drawing's last cell: the header gives 1 x 1 cells"},
        FaultCase{"RunCutByTheFont", IceDraw(4, 1, TwoCells + std::string("\x01\x00\x02", 3)), 16,
                  "a run is cut off by the font at byte 19: expected its count, character and attribute"},
        FaultCase{"CellCutByTheFont", IceDraw(4, 1, TwoCells + "c"), 16,
                  "a cell is cut off by the font at byte 17: expected its attribute"},
        FaultCase{"PaletteOf8Bits", IceDraw(2, 1, TwoCells, std::string(47, '\x10') + "\xC0"), 16 + 4096 + 47,
                  "palette colour 15 has blue 192, above the VGA's highest, 63"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

}  // namespace
