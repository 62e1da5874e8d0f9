/*
 * Tests ReadXBin on files built in memory: Header makes the 11 header bytes, PaletteOf16 and
 * FontOf the optional parts, and the cells are added as string literals. The first tests read
 * well-formed files and compare cells, palette and font; the XBinFaults cases each spoil one thing
 * and check the offset and wording of the fault. Literals are split, as in "\xFF" "A", because a
 * hex escape would otherwise take the hex digits after it as its own.
 */
#include "host/compiler/xbin.h"

#include <gtest/gtest.h>

namespace {

// Does no checking, so a test can ask for headers that the reader must refuse, such as a width of
// 0. Width and height are written low byte first: 80 becomes 50h 00h.
std::string Header(int width, int height, uint8_t flags, int fontHeight = 16) {
    std::string header = "XBIN\x1A";
    header += static_cast<char>(width & 0xFF);
    header += static_cast<char>(width >> 8);
    header += static_cast<char>(height & 0xFF);
    header += static_cast<char>(height >> 8);
    header += static_cast<char>(fontHeight);
    header += static_cast<char>(flags);
    return header;
}

// Repeated here because the reader's own flag constants are in an unnamed namespace, out of reach
// of this file.
constexpr uint8_t HasPalette = 0x01;
constexpr uint8_t HasFont = 0x02;
constexpr uint8_t Compressed = 0x04;
constexpr uint8_t TwoMaps = 0x10;

// A palette whose colour i is (i, 2i, 63 - i), a font whose glyph g has
// every line g's low byte, then 80 x 1 cells.
std::string PaletteOf16() {
    std::string palette;
    // Every component stays within 0 to 63, so the reader accepts the palette, and the three
    // differ in most colours, so swapped components would show.
    for (int i = 0; i < 16; ++i) palette += {static_cast<char>(i), static_cast<char>(2 * i), static_cast<char>(63 - i)};
    return palette;
}
std::string FontOf(int glyphs) {
    std::string font;
    // Codes from 256 on keep only their low byte, so glyph 256 looks like glyph 0 and glyph 511
    // like glyph 255.
    for (int g = 0; g < glyphs; ++g) font += std::string(16, static_cast<char>(g));
    return font;
}

TEST(XBin, ReadsItsPaletteAndFontBeforeTheCells) {
    for (const int glyphs : {256, 512}) {
        const uint8_t flags = HasPalette | HasFont | Compressed | (glyphs == 512 ? TwoMaps : 0);
        XBinDocument document;
        ImportFault fault;
        // FFh repeats its pair for 64 cells and CFh for 16, which together fill the 80. Cells that
        // come out right also show that the cursor went past exactly the palette and the font.
        ASSERT_TRUE(ReadXBin(Header(80, 1, flags) + PaletteOf16() + FontOf(glyphs) + "\xFF" "A\x1F" "\xCF" "B\x2E",
                             document, fault))
            << fault.What;
        ASSERT_TRUE(document.Palette.has_value());
        EXPECT_EQ((*document.Palette)[0], (DacColour{0, 0, 63}));
        EXPECT_EQ((*document.Palette)[15], (DacColour{15, 30, 48}));
        ASSERT_TRUE(document.Font.has_value());
        EXPECT_EQ(document.Font->Height, 16);
        EXPECT_EQ(document.Font->GlyphCount(), glyphs);
        // A glyph takes 16 bytes, so this is the top line of glyph 41h.
        EXPECT_EQ(document.Font->Glyphs[16 * 0x41], 0x41);
        // 255 and 511 both end in FFh, so GlyphCount above is what tells the two fonts apart.
        EXPECT_EQ(document.Font->Glyphs.back(), static_cast<uint8_t>(glyphs - 1));
        EXPECT_EQ(document.Cells.At(0, 0), (Cell{'A', 0x1F}));
        EXPECT_EQ(document.Cells.At(0, 79), (Cell{'B', 0x2E}));
    }
    // Without the flags the palette and font must stay unset, not merely empty.
    XBinDocument plain;
    ImportFault fault;
    ASSERT_TRUE(ReadXBin(Header(1, 1, 0) + "a\x07", plain, fault));
    EXPECT_FALSE(plain.Palette.has_value());
    EXPECT_FALSE(plain.Font.has_value());
}

TEST(XBin, ReadsUncompressedCells) {
    XBinDocument document;
    ImportFault fault;
    // Flag 08h must turn up as IceColours. The four pairs fill the 2 x 2 grid, and the text after
    // them must be ignored without a fault.
    ASSERT_TRUE(ReadXBin(Header(2, 2, 0x08) + "a\x1F" "b\x2E" "c\x3D" "d\x4C" "trailing", document, fault))
        << fault.What;
    EXPECT_TRUE(document.IceColours);
    ASSERT_EQ(document.Cells.Width(), 2);
    ASSERT_EQ(document.Cells.Rows(), 2);
    EXPECT_EQ(document.Cells.At(0, 1), (Cell{'b', 0x2E}));
    EXPECT_EQ(document.Cells.At(1, 0), (Cell{'c', 0x3D}));
}

// The runs add up to 2 + 3 + 3 + 4 = 12 cells, exactly the grid. The first 'c' is cell 2, the end
// of row 0, and the next is cell 3, the start of row 1, so a reader that ended runs at a row's
// edge would fail.
TEST(XBin, ReadsEachKindOfCompressedRunAcrossRows) {
    // 3 x 4 cells: pairs (2), one character with attributes (3), one
    // attribute with characters (3), one pair repeated (4), the last two
    // runs reaching into the next row.
    const std::string runs = std::string("\x01") + "a\x11" "b\x12" +  // 2 pairs
                             "\x42" "c\x21\x22\x23" +               // 'c' in three attributes
                             "\x82\x4F" "def" +                       // three characters in 4Fh
                             "\xC3" "z\x70";                          // four 'z' in 70h
    XBinDocument document;
    ImportFault fault;
    ASSERT_TRUE(ReadXBin(Header(3, 4, Compressed) + runs, document, fault)) << fault.What;
    ASSERT_EQ(document.Cells.Rows(), 4);
    const Cell want[12] = {{'a', 0x11}, {'b', 0x12}, {'c', 0x21}, {'c', 0x22}, {'c', 0x23}, {'d', 0x4F},
                           {'e', 0x4F}, {'f', 0x4F}, {'z', 0x70}, {'z', 0x70}, {'z', 0x70}, {'z', 0x70}};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(document.Cells.At(i / 3, i % 3), want[i]) << "cell " << i;
    EXPECT_FALSE(document.IceColours);
}

TEST(XBin, TheLongestRunIs64Cells) {
    XBinDocument document;
    ImportFault fault;
    // FFh has 63 in its low six bits, so 64 cells: 'x' ends at column 63, and CFh gives 'y' the
    // other 16, up to column 79.
    ASSERT_TRUE(ReadXBin(Header(80, 1, Compressed) + "\xFF" "x\x07" "\xCF" "y\x07", document, fault))
        << fault.What;
    EXPECT_EQ(document.Cells.At(0, 63).Character, 'x');
    EXPECT_EQ(document.Cells.At(0, 64).Character, 'y');
    EXPECT_EQ(document.Cells.At(0, 79).Character, 'y');
}

// One malformed file, the byte its fault must point to, and a part of the message it must contain.
struct XBinFaultCase {
    const char* Name;
    std::string File;
    size_t Offset;
    const char* Says;
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct. It must be
// in the namespace of the struct to be found.
std::ostream& operator<<(std::ostream& out, const XBinFaultCase& c) { return out << c.Name; }

class XBinFaults : public testing::TestWithParam<XBinFaultCase> {};

TEST_P(XBinFaults, NameTheByteAndWhatWasExpected) {
    XBinDocument document;
    ImportFault fault;
    ASSERT_FALSE(ReadXBin(GetParam().File, document, fault));
    // A refused file must leave no cells behind, even when some were read before the fault.
    EXPECT_EQ(document.Cells.Rows(), 0);
    EXPECT_EQ(fault.Offset, GetParam().Offset);
    EXPECT_NE(fault.What.find(GetParam().Says), std::string::npos) << fault.What;
}

// Offsets count from the start of the file. Where data runs out they are the file's size:
// FontCutShort has 11 + 48 + 4095 = 4154 bytes. Where a value is wrong they are its own byte:
// RunPastTheLastCell names the run byte at 11, as C4h asks for 5 cells of 4. Zero bytes are made
// with std::string(count, '\0') because a literal added to a string ends at its first zero. The
// last argument makes each Name part of a test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Malformed, XBinFaults,
    testing::Values(
        XBinFaultCase{"NotXBin", "XBIM\x1A", 0, "expected an XBin file"},
        XBinFaultCase{"HeaderCutOff", Header(80, 1, 0).substr(0, 9), 9, "the XBin header has 11 bytes"},
        XBinFaultCase{"NoWidth", Header(0, 1, 0), 5, "width of 0"},
        XBinFaultCase{"PaletteCutShort", Header(80, 1, HasPalette) + std::string(40, '\x3F'), 51,
                      "the palette is cut short: its 16 colours need 48 bytes from byte 11, the file has 40"},
        XBinFaultCase{"PaletteAboveTheDacsRange", Header(80, 1, HasPalette) + std::string(8, '\0') + "\x40" + std::string(39, '\0'), 19,
                      "palette colour 2 has blue 64, above the VGA's highest, 63"},
        XBinFaultCase{"FontCutShort", Header(80, 1, HasPalette | HasFont) + std::string(48 + 4095, '\0'), 4154,
                      "the font is cut short: 256 characters of 16 lines need 4096 bytes from byte 59, the file has 4095"},
        XBinFaultCase{"TwoMapsWithAOneMapFont", Header(80, 1, HasFont | TwoMaps) + std::string(4096 + 160, '\0'), 4267,
                      "512 characters of 16 lines need 8192 bytes from byte 11, the file has 4256 (the 512-character "
                      "flag, bit 4, is set: is it a 256-character font?)"},
        XBinFaultCase{"TwoMapsWithoutAFont", Header(80, 1, TwoMaps) + std::string(160, '\0'), 10,
                      "the 512-character flag (bit 4) is set, but no font follows"},
        XBinFaultCase{"FontOfAnotherHeight", Header(80, 1, HasFont, 14) + std::string(14 * 256 + 160, '\0'), 9,
                      "the document's font has 14 scan lines a character; the viewer's 25 rows need a font of 16"},
        XBinFaultCase{"CellsCutOffAfterTheFont", Header(2, 1, HasFont) + std::string(4096, '\0') + "a\x07", 4109,
                      "2 x 1 cells need 4 bytes from byte 4107, the file has 2"},
        XBinFaultCase{"CellsCutOff", Header(2, 2, 0) + "a\x07" "b\x07" "c", 16,
                      "2 x 2 cells need 8 bytes from byte 11, the file has 5"},
        XBinFaultCase{"RunsStopEarly", Header(2, 2, Compressed) + "\x81\x07" "ab", 15,
                      "stop after 2 of 4 cells: expected another run"},
        XBinFaultCase{"RunCutOff", Header(2, 2, Compressed) + "\x03" "a\x07" "b", 15,
                      "expected the run's character and attribute pairs"},
        XBinFaultCase{"RunPastTheLastCell", Header(2, 2, Compressed) + "\xC4" "a\x07", 11,
                      "a run of 5 cells goes past the last cell: only 4 are left"},
        XBinFaultCase{"TooManyCells", Header(0xFFFF, 0xFFFF, 0), 5, "more than this tool reads"}),
    [](const testing::TestParamInfo<XBinFaultCase>& info) { return info.param.Name; });

}  // namespace
