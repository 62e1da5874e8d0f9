/*
 * Tests the TundraDraw reader from bytes built by fixture helpers to the finished cells, palette
 * and error figures. Three tests cover the choice of palette: for the VGA's own colours, for a few
 * others, and for more than 16. A table of broken files then checks the fault's byte, its exact
 * message and that no rows are left.
 */
#include "host/compiler/tundra_draw.h"

#include <gtest/gtest.h>

#include "host/compiler/art_fixtures.h"
#include "host/compiler/compiler_test_support.h"

namespace {

using namespace art_fixtures;

// These stand at places 4, 14, 1, 0 and 15 of the VGA's palette, so Yellow on Blue is the
// attribute 1Eh.
constexpr uint32_t Red = 0xAA0000, Yellow = 0xFFFF55, Blue = 0x0000AA, Black = 0x000000, White = 0xFFFFFF;

TEST(TundraDraw, VgaColoursKeepTheirPlacesAndNeedNoPalette) {
    // Positions count from 0, so rows 0, 2 and 3 are drawn on and row 1 is only jumped over. The
    // plain letters show that colours stay set until changed: 'd' changes the background alone and
    // keeps Red.
    const std::string file = TundraHeader() + TundraBoth('a', Yellow, Blue) + "b" + TundraForeground('c', Red) +
                             TundraPosition(2, 78) + TundraBackground('d', Black) + "ef";
    TundraDrawDocument document;
    ImportFault fault;
    ASSERT_TRUE(ReadTundraDraw(file, document, fault)) << fault.What;
    ASSERT_EQ(document.Cells.Rows(), 4);
    EXPECT_EQ(document.Cells.At(0, 0), (Cell{'a', 0x1E}));
    EXPECT_EQ(document.Cells.At(0, 1), (Cell{'b', 0x1E}));
    EXPECT_EQ(document.Cells.At(0, 2), (Cell{'c', 0x14}));
    EXPECT_EQ(document.Cells.At(2, 78), (Cell{'d', 0x04}));
    EXPECT_EQ(document.Cells.At(2, 79), (Cell{'e', 0x04}));
    EXPECT_EQ(document.Cells.At(3, 0), (Cell{'f', 0x04})) << "past column 80 the next row";
    // No visible character uses light grey, so it was not counted for the palette; it still gets
    // 7, the nearest place.
    EXPECT_EQ(document.Cells.At(1, 5), (Cell{' ', 0x07})) << "what is not drawn is blank on black";
    EXPECT_FALSE(document.Palette.has_value());
    EXPECT_FALSE(document.IceColours);
    EXPECT_EQ(document.NearestCells, 0u);
    EXPECT_EQ(document.LargestError, 0.0);
}

TEST(TundraDraw, OwnColoursBecomeThePaletteBackgroundsInTheLowPlaces) {
    constexpr uint32_t Orange = 0xFF8000, Teal = 0x008080;
    // Teal stays set behind 'b'. Black is used too, behind the 78 cells not drawn, and keeps place
    // 0, so Teal takes 1 and Orange 2.
    const std::string file = TundraHeader() + TundraBoth('a', Orange, Teal) + TundraForeground('b', White);
    TundraDrawDocument document;
    ImportFault fault;
    ASSERT_TRUE(ReadTundraDraw(file, document, fault)) << fault.What;
    ASSERT_TRUE(document.Palette.has_value());
    const DocumentPalette& palette = *document.Palette;
    const Cell a = document.Cells.At(0, 0);
    const Cell b = document.Cells.At(0, 1);
    EXPECT_EQ(b.Attribute & 0x0F, 0x0F) << "white keeps its place";
    EXPECT_EQ(a.Attribute >> 4, b.Attribute >> 4);
    const int teal = a.Attribute >> 4, orange = a.Attribute & 0x0F;
    EXPECT_LT(teal, 8) << "a background colour takes a low place, needing no iCE colours";
    EXPECT_EQ(palette[teal], (DacColour{0, 32, 32}));
    EXPECT_EQ(palette[orange], (DacColour{63, 32, 0}));
    EXPECT_EQ(document.NearestCells, 0u);
    EXPECT_GT(document.LargestError, 0.0) << "the DAC's 6 bits round 80h";
    // Teal has two parts of 80h, each shown as 82h: the square root of 2 * 2 + 2 * 2 is about
    // 2.83. Orange has one, and is off by 2.
    EXPECT_LT(document.LargestError, 3.0);
}

TEST(TundraDraw, MoreThan16ColoursKeepTheMostUsedAndDrawTheRestInTheNearest) {
    // 20 shades of red on black, shade i on 21 - i cells, and black behind
    // them all: the 16 most used are black and shades 0 to 14; shades 15 to
    // 19 (20 cells) are drawn in the nearest, shade 14.
    std::string file = TundraHeader();
    for (uint32_t shade = 0; shade < 20; ++shade) {
        for (uint32_t i = 0; i < 21 - shade; ++i) file += TundraBoth('#', 0x100000 + shade * 0x080000, Black);
    }
    TundraDrawDocument document;
    ImportFault fault;
    ASSERT_TRUE(ReadTundraDraw(file, document, fault)) << fault.What;
    EXPECT_EQ(document.Colours, 21u);
    EXPECT_EQ(document.NearestCells, 20u);
    // Shade 19 (A8h) is drawn in shade 14 (80h, 82h in the DAC's 6 bits).
    EXPECT_NEAR(document.LargestError, 0xA8 - 0x82, 0.01);
    // Shades 0 to 13 fill 21 + 20 + ... + 8 = 203 cells, so cell 203 is the first of shade 14.
    // Cell 229 is the last one drawn, in shade 19, and cell 202 the last of shade 13, which has a
    // place of its own.
    const Cell shade14 = document.Cells.At(203 / 80, 203 % 80);
    const Cell shade19 = document.Cells.At(229 / 80, 229 % 80);
    EXPECT_EQ(shade19, shade14);
    EXPECT_NE(document.Cells.At(202 / 80, 202 % 80), shade14);
}

using FaultCase = ByteFaultCase;

class TundraDrawFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(TundraDrawFaults, AreRefusedAtTheirByte) {
    TundraDrawDocument document;
    ImportFault fault;
    ASSERT_FALSE(ReadTundraDraw(GetParam().File, document, fault));
    EXPECT_EQ(fault.Offset, GetParam().Offset);
    EXPECT_EQ(fault.What, GetParam().What);
    EXPECT_EQ(document.Cells.Rows(), 0);
}

// Offsets count from the start of the file, whose header is 9 bytes: in ColumnPastTheRow the code
// stands at 10 and its column, after 4 bytes of row, at 15. Each name becomes part of a test's
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TundraDrawFaults,
    testing::Values(
        FaultCase{"CutHeader", "\x18TUNDRA", 0, "expected a TundraDraw file, which starts with 18h and \"TUNDRA24\""},
        FaultCase{"CutColourBlock", TundraHeader() + "ab" + TundraForeground('c', Red).substr(0, 4), 11,
                  "the colour block is cut off: expected a character and a colour of 4 bytes"},
        FaultCase{"CutSecondColour", TundraHeader() + TundraBoth('c', Red, Blue).substr(0, 9), 9,
                  "the colour block is cut off: expected a character and two colours of 4 bytes"},
        FaultCase{"CutPosition", TundraHeader() + TundraPosition(1, 1).substr(0, 6), 9,
                  "the cursor position is cut off: expected a row and a column of 4 bytes each"},
        FaultCase{"ColumnPastTheRow", TundraHeader() + "a" + TundraPosition(0, 80), 15,
                  "the cursor is put in column 80 (from 0); the rows have 80 columns"},
        FaultCase{"RowPastTheLimit", TundraHeader() + TundraPosition(0x7FFFFFFF, 0), 10,
                  "the cursor is put on row 2147483647, more rows than this tool reads (209715)"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

}  // namespace
