#include "host/compiler/plain_text.h"

#include <gtest/gtest.h>

namespace {

CellGrid Read(const std::string& text) {
    CellGrid cells;
    ImportFault fault;
    EXPECT_TRUE(ReadPlainText(text, cells, fault)) << fault.What;
    return cells;
}

std::string RowText(const CellGrid& cells, int row) {
    std::string text;
    for (int column = 0; column < cells.Width(); ++column) {
        text += static_cast<char>(cells.At(row, column).Character);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(PlainText, EveryByteIsACellInAttribute07) {
    const CellGrid cells = Read("\xC9\xCD\xBB\x01x");
    ASSERT_EQ(cells.Rows(), 1);
    EXPECT_EQ(cells.Width(), 80);
    const uint8_t want[] = {0xC9, 0xCD, 0xBB, 0x01, 'x'};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(cells.At(0, column), (Cell{want[column], 0x07})) << column;
    }
    EXPECT_EQ(cells.At(0, 79), Cell{});
}

TEST(PlainText, LinesEndWithLfOrCrLf) {
    const CellGrid unix = Read("one\ntwo\n\nfour\n");
    const CellGrid dos = Read("one\r\ntwo\r\n\r\nfour\r\n");
    ASSERT_EQ(unix.Rows(), 4);
    EXPECT_EQ(unix.Bytes(), dos.Bytes());
    EXPECT_EQ(RowText(unix, 1), "two");
    EXPECT_EQ(RowText(unix, 2), "");
    EXPECT_EQ(RowText(unix, 3), "four");
    EXPECT_EQ(Read("last line without an end").Rows(), 1);
}

TEST(PlainText, TabsFillToTheNextMultipleOf8) {
    const CellGrid cells = Read("a\tb\n12345678\tc\n\td");
    EXPECT_EQ(RowText(cells, 0), "a       b");
    EXPECT_EQ(RowText(cells, 1), "12345678        c");
    EXPECT_EQ(RowText(cells, 2), "        d");
}

TEST(PlainText, EndsAtTheEndOfFileByte) {
    const CellGrid cells = Read("kept\r\nkept too\x1Agone\r\ngone\r\n");
    ASSERT_EQ(cells.Rows(), 2);
    EXPECT_EQ(RowText(cells, 1), "kept too");
}

TEST(PlainText, TrailingBlanksDoNotWidenButALongLineDoes) {
    EXPECT_EQ(Read(std::string(80, 'x') + "       \n").Width(), 80);
    const CellGrid wide = Read("short\n" + std::string(93, 'x') + "\n");
    EXPECT_EQ(wide.Width(), 93);
    EXPECT_EQ(wide.At(1, 92).Character, 'x');
}

}  // namespace
