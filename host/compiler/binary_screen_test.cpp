/*
 * Feeds ReadBinaryScreen() dumps whose cells can be worked out from their row and column: whole
 * rows, whole rows with an end-of-file byte, and a row cut off.
 */
#include "host/compiler/binary_screen.h"

#include <gtest/gtest.h>

namespace {

// `rows` rows of 80 cells: row r, column c holds character 'A' + c % 26 in
// attribute r + c.
std::string Dump(int rows) {
    std::string bytes;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 80; ++column) {
            bytes += static_cast<char>('A' + column % 26);
            bytes += static_cast<char>(row + column);
        }
    }
    return bytes;
}

TEST(BinaryScreen, ReadsCharacterAndAttributePairsRowByRow) {
    const std::string dump = Dump(3);
    CellGrid cells;
    ImportFault fault;
    ASSERT_TRUE(ReadBinaryScreen(dump, 80, cells, fault)) << fault.What;
    ASSERT_EQ(cells.Rows(), 3);
    EXPECT_EQ(cells.At(0, 0), (Cell{'A', 0}));
    // 79 % 26 is 1, so the character is 'B'; the attribute is 2 + 79 = 81.
    EXPECT_EQ(cells.At(2, 79), (Cell{'A' + 79 % 26, 81}));
    EXPECT_EQ(cells.Bytes(), std::vector<uint8_t>(dump.begin(), dump.end()));
}

TEST(BinaryScreen, AnEndOfFileByteAfterWholeRowsIsNotData) {
    CellGrid cells;
    ImportFault fault;
    // 321 bytes: the one left over after two rows is 1Ah and is dropped.
    ASSERT_TRUE(ReadBinaryScreen(Dump(2) + "\x1A", 80, cells, fault)) << fault.What;
    EXPECT_EQ(cells.Rows(), 2);
}

TEST(BinaryScreen, ACutOffRowIsAFaultAtItsStart) {
    CellGrid cells;
    ImportFault fault;
    // 322 bytes leave 2 over, so the end-of-file rule does not apply and the fault lies at 2 * 160
    // = 320.
    ASSERT_FALSE(ReadBinaryScreen(Dump(2) + "Ab", 80, cells, fault));
    EXPECT_EQ(fault.Offset, 320u);
    EXPECT_EQ(fault.What, "the last row is cut off: a row of 80 cells has 160 bytes, this one 2");
}

}  // namespace
