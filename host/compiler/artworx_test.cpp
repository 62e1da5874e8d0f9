/*
 * Builds ArtWorx files with the fixtures, reads them back and compares cells, palette and font
 * with what went in. A second, table-driven test damages such files one way each and checks the
 * fault's byte and exact message.
 */
#include "host/compiler/artworx.h"

#include <gtest/gtest.h>

#include "host/compiler/art_fixtures.h"
#include "host/compiler/compiler_test_support.h"

namespace {

using namespace art_fixtures;

TEST(ArtWorx, ReadsTheAttributeColoursOfThe64TheFontAndTheCells) {
    std::string colours = VgaColours();
    // The fixture stores colour 6 at entry 20 and fills unused entries, 6 among them, with 11h
    // bytes. A reader that took entries 0 to 15 would bring back that mark instead of the olive.
    colours.replace(6 * 3, 3, std::string("\x2A\x2A\x00", 3));  // brown (entry 20) an olive
    std::vector<Cell> row(80, Cell{'-', 0x1E});
    row[79] = Cell{'!', 0xC6};
    const std::string file = ArtWorx(CellBytes(row) + CellBytes({{'a', 0x07}, {'b', 0x8F}}), colours);
    // Given just the whole row, since the two extra cells of `file` would make LooksLikeArtWorx
    // refuse it.
    EXPECT_TRUE(LooksLikeArtWorx(ArtWorx(CellBytes(row), colours)));
    CellsWithLook document;
    ImportFault fault;
    ASSERT_TRUE(ReadArtWorx(file, document, fault)) << fault.What;
    ASSERT_EQ(document.Cells.Width(), 80);
    ASSERT_EQ(document.Cells.Rows(), 2) << "a last row that is not whole is filled with blanks";
    EXPECT_EQ(document.Cells.At(0, 79), (Cell{'!', 0xC6}));
    EXPECT_EQ(document.Cells.At(1, 1), (Cell{'b', 0x8F}));
    EXPECT_EQ(document.Cells.At(1, 2), Cell{});
    ASSERT_TRUE(document.Palette.has_value());
    EXPECT_EQ(PaletteBytes(*document.Palette), colours) << "entries 0 1 2 3 4 5 20 7 56-63, not 0 to 15";
    ASSERT_TRUE(document.Font.has_value());
    EXPECT_EQ(FontBytes(*document.Font), Font());
}

using FaultCase = ByteFaultCase;

class ArtWorxFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ArtWorxFaults, AreRefusedAtTheirByte) {
    CellsWithLook document;
    ImportFault fault;
    ASSERT_FALSE(ReadArtWorx(GetParam().File, document, fault));
    EXPECT_EQ(fault.Offset, GetParam().Offset);
    EXPECT_EQ(fault.What, GetParam().What);
    // A refused file must leave no cells in the document.
    EXPECT_EQ(document.Cells.Rows(), 0);
}

// Two cells make the undamaged file 4289 + 4 = 4293 bytes long, so a character added after them
// lies at byte 4293.
const std::string Cells = CellBytes({{'a', 0x07}, {'b', 0x07}});

INSTANTIATE_TEST_SUITE_P(
    Table, ArtWorxFaults,
    testing::Values(
        FaultCase{"OtherVersion", "\x02" + ArtWorx(Cells).substr(1), 0,
                  "the version byte is 02h: this tool reads ArtWorx version 1"},
        FaultCase{"CutPalette", ArtWorx(Cells).substr(0, 100), 100,
                  "the palette is cut off: it has 192 bytes from byte 1, the file ends after 99"},
        FaultCase{"CutFont", ArtWorx(Cells).substr(0, 1000), 1000,
                  "the font is cut off: it has 4096 bytes from byte 193, the file ends after 807"},
        FaultCase{"CutCell", ArtWorx(Cells + "c"), 4293, "the last cell is cut off: expected its attribute"},
        FaultCase{"PaletteOf8Bits", ArtWorx(Cells, VgaColours().replace(47, 1, "\xFF")), 1 + 63 * 3 + 2,
                  "palette entry 63 (colour 15) has blue 255, above the VGA's highest, 63"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

}  // namespace
