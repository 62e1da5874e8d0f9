/*
 * Tests the XBin reader on files built in memory: Header makes the 11 header bytes, and the tests
 * append cells or runs to them. Good files are compared with the cells wanted; malformed ones go
 * through a table that gives the byte and the words wanted in the fault. Literals are split after
 * a hex escape where a letter such as b follows, since the escape would otherwise take it in as
 * another digit.
 */
#include "host/compiler/xbin.h"

#include <gtest/gtest.h>

namespace {

// Appends byte by byte, so that zero bytes are kept; a width of 80 becomes 50h 00h.
std::string Header(int width, int height, uint8_t flags) {
    std::string header = "XBIN\x1A";
    header += static_cast<char>(width & 0xFF);
    header += static_cast<char>(width >> 8);
    header += static_cast<char>(height & 0xFF);
    header += static_cast<char>(height >> 8);
    // ReadXBin does not look at this byte, but it has to be there for the flags to land at offset
    // 10.
    header += static_cast<char>(16);
    header += static_cast<char>(flags);
    return header;
}

constexpr uint8_t Compressed = 0x04;

TEST(XBin, ReadsUncompressedCells) {
    XBinDocument document;
    ImportFault fault;
    // Flag 08h must come out as IceColours, and the word after the eight cell bytes must not
    // disturb the read.
    ASSERT_TRUE(ReadXBin(Header(2, 2, 0x08) + "a\x1F" "b\x2E" "c\x3D" "d\x4C" "trailing", document, fault))
        << fault.What;
    EXPECT_TRUE(document.IceColours);
    ASSERT_EQ(document.Cells.Width(), 2);
    ASSERT_EQ(document.Cells.Rows(), 2);
    EXPECT_EQ(document.Cells.At(0, 1), (Cell{'b', 0x2E}));
    EXPECT_EQ(document.Cells.At(1, 0), (Cell{'c', 0x3D}));
}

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
    // With 3 cells a row, the run of 'c' covers cells 2 to 4 and so crosses from the first row
    // into the second.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(document.Cells.At(i / 3, i % 3), want[i]) << "cell " << i;
    EXPECT_FALSE(document.IceColours);
}

TEST(XBin, TheLongestRunIs64Cells) {
    XBinDocument document;
    ImportFault fault;
    // FFh is kind 3 with 3Fh + 1 = 64 cells, CFh kind 3 with 0Fh + 1 = 16; together they fill the
    // 80 cells.
    ASSERT_TRUE(ReadXBin(Header(80, 1, Compressed) + "\xFF" "x\x07" "\xCF" "y\x07", document, fault))
        << fault.What;
    EXPECT_EQ(document.Cells.At(0, 63).Character, 'x');
    EXPECT_EQ(document.Cells.At(0, 64).Character, 'y');
    EXPECT_EQ(document.Cells.At(0, 79).Character, 'y');
}

// Offset is the byte the fault must point to: the field or run that is refused, or the file's
// length when bytes run out.
struct XBinFaultCase {
    const char* Name;
    std::string File;
    size_t Offset;
    const char* Says;
};

std::ostream& operator<<(std::ostream& out, const XBinFaultCase& c) { return out << c.Name; }

class XBinFaults : public testing::TestWithParam<XBinFaultCase> {};

TEST_P(XBinFaults, NameTheByteAndWhatWasExpected) {
    XBinDocument document;
    ImportFault fault;
    ASSERT_FALSE(ReadXBin(GetParam().File, document, fault));
    // The document must be empty even when cells had already been put, as in RunsStopEarly.
    EXPECT_EQ(document.Cells.Rows(), 0);
    EXPECT_EQ(fault.Offset, GetParam().Offset);
    EXPECT_NE(fault.What.find(GetParam().Says), std::string::npos) << fault.What;
}

// In RunsStopEarly, 81h is an attribute run of 2 cells that ends with byte 14, so the next run is
// missed at 15. In RunCutOff, 03h asks for four pairs, 8 bytes, of which 3 are there.
// RunPastTheLastCell points to the run byte itself, at 11.
INSTANTIATE_TEST_SUITE_P(
    Malformed, XBinFaults,
    testing::Values(
        XBinFaultCase{"NotXBin", "XBIM\x1A", 0, "expected an XBin file"},
        XBinFaultCase{"HeaderCutOff", Header(80, 1, 0).substr(0, 9), 9, "the XBin header has 11 bytes"},
        XBinFaultCase{"NoWidth", Header(0, 1, 0), 5, "width of 0"},
        XBinFaultCase{"OwnPalette", Header(80, 1, 0x01) + std::string(48, '\0'), 10,
                      "brings its own palette (XBin flag bit 0), which the viewer cannot show"},
        XBinFaultCase{"OwnFont", Header(80, 1, 0x02) + std::string(4096, '\0'), 10,
                      "brings its own font (XBin flag bit 1), which the viewer cannot show"},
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
