// The unpacker of the carried document: each token kind as the format
// says, and bad tokens stopping it without a byte written outside its
// output.
#include "document/cell_unpacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// No input in these tests holds EEh, so a byte written into a guard changes it and shows.
constexpr uint8_t Guard = 0xEE;
constexpr size_t GuardBytes = 16;

struct Unpacked {
    bool Filled;
    std::vector<uint8_t> Out;
    bool GuardsKept;
};

// Unpacks into `bytes` of output with guard bytes on either side.
Unpacked Unpack(const std::vector<uint8_t>& in, size_t bytes) {
    std::vector<uint8_t> buffer(GuardBytes + bytes + GuardBytes, Guard);
    uint8_t* out = buffer.data() + GuardBytes;
    std::vector<uint8_t> input = in;
    bool filled = UnpackCells(out, out + bytes, input.data(), input.data() + input.size());
    bool kept = true;
    for (size_t i = 0; i < GuardBytes; ++i) {
        // Each pass checks byte i of the guard in front and of the one behind; one changed byte
        // keeps the result false from then on.
        kept = kept && buffer[i] == Guard && buffer[GuardBytes + bytes + i] == Guard;
    }
    return {filled, std::vector<uint8_t>(out, out + bytes), kept};
}

TEST(CellUnpacker, EachTokenKind) {
    // The tokens give 2 + 3 + 3 + 3 + 2 = 13 cells, the 26 bytes expected. When the last token is
    // met 11 cells are out, so eight back is the cell of index 3, the y.
    const std::vector<uint8_t> in = {
        0x01, 'a', 0x1F, 'b', 0x2E,  // cells: two
        0x42, 0x07, 'x', 'y', 'z',   // text: three in 07h
        0x81, 0xDB, 0x4C,            // run: three
        0xC1, 0x02,                  // match: three cells from three back
        0xC0, 0x80, 0x07,            // match: two cells from eight back, in two bytes
    };
    const std::vector<uint8_t> expected = {
        'a', 0x1F, 'b', 0x2E, 'x', 0x07, 'y', 0x07, 'z', 0x07, 0xDB, 0x4C, 0xDB, 0x4C, 0xDB, 0x4C,
        0xDB, 0x4C, 0xDB, 0x4C, 0xDB, 0x4C, 'y', 0x07, 'z', 0x07,
    };
    Unpacked result = Unpack(in, expected.size());
    EXPECT_TRUE(result.Filled);
    EXPECT_EQ(result.Out, expected);
    EXPECT_TRUE(result.GuardsKept);
}

TEST(CellUnpacker, AMatchOneCellBackRepeatsIt) {
    // One cell is out when C2h asks for four from one back, so each copied cell is the source of
    // the next: 1 + 4 cells fill the 10 bytes.
    Unpacked result = Unpack({0x00, 'q', 0x03, 0xC2, 0x00}, 10);
    EXPECT_TRUE(result.Filled);
    EXPECT_EQ(result.Out, std::vector<uint8_t>({'q', 3, 'q', 3, 'q', 3, 'q', 3, 'q', 3}));
}

TEST(CellUnpacker, NothingUnpacksToNothing) {
    EXPECT_TRUE(Unpack({}, 0).Filled);
    EXPECT_FALSE(Unpack({}, 2).Filled);
}

struct BadCase {
    const char* Name;
    std::vector<uint8_t> In;
    size_t OutBytes;
};

TEST(CellUnpacker, BadTokensStopItInsideItsOutput) {
    // The sizes let each case reach the check it is named for: BFh stands for 65 cells or 130
    // bytes, two more than the 128 given, and 43h wants four characters after its attribute where
    // one is left.
    const BadCase cases[] = {
        {"cells cut short", {0x02, 'a', 1, 'b', 1}, 6},
        {"text without its characters", {0x43, 0x07, 'a'}, 8},
        {"text without its attribute", {0x40}, 2},
        {"run without its cell", {0x80, 'a'}, 4},
        {"match without its distance", {0x00, 'a', 1, 0xC0}, 6},
        {"match without its distance's second byte", {0x00, 'a', 1, 0xC0, 0x80}, 6},
        {"match before the output", {0x00, 'a', 1, 0xC0, 0x01}, 6},
        {"long match before the output", {0x00, 'a', 1, 0xC0, 0xFF, 0xFF}, 6},
        {"cells past the output", {0x01, 'a', 1, 'b', 1}, 2},
        {"run past the output", {0xBF, 'a', 1}, 128},
        {"match past the output", {0x00, 'a', 1, 0xC0, 0x00}, 4},
        {"tokens left over", {0x00, 'a', 1, 0x00, 'b', 1}, 2},
        {"output left over", {0x00, 'a', 1}, 4},
        {"an odd byte of output left over", {0x00, 'a', 1}, 3},
    };
    for (const BadCase& bad : cases) {
        Unpacked result = Unpack(bad.In, bad.OutBytes);
        // The bytes written before the refusal are not compared, since the unpacker promises no
        // particular contents on failure.
        EXPECT_FALSE(result.Filled) << bad.Name;
        EXPECT_TRUE(result.GuardsKept) << bad.Name;
    }
}

}  // namespace
