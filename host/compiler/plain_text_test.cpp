/*
 * Feeds short texts to ReadPlainText and checks the resulting grid, the wrapping notes and the one
 * fault. Most tests go through Read, which expects success, and compare rows by way of RowText,
 * which drops trailing blanks. The wrapping rules are checked by a table of cases, and the last
 * test covers the row limit.
 */
#include "host/compiler/plain_text.h"

#include <gtest/gtest.h>

namespace {

// A refused text fails the test here with the fault's message, but the grid is still returned and
// the test goes on. Callers that pass no notes have them dropped.
CellGrid Read(const std::string& text, std::vector<std::string>* notes = nullptr) {
    CellGrid cells;
    ImportFault fault;
    std::vector<std::string> ignored;
    EXPECT_TRUE(ReadPlainText(text, cells, notes != nullptr ? *notes : ignored, fault)) << fault.What;
    return cells;
}

std::string RowText(const CellGrid& cells, int row) {
    std::string text;
    for (int column = 0; column < cells.Width(); ++column) {
        // Cells that were never set count as blanks, so a short row and one with written blanks at
        // its end give the same text.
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
    // The text sets only 5 cells, so the last one still has the default value.
    EXPECT_EQ(cells.At(0, 79), Cell{});
}

TEST(PlainText, LinesEndWithLfOrCrLf) {
    const CellGrid unix = Read("one\ntwo\n\nfour\n");
    const CellGrid dos = Read("one\r\ntwo\r\n\r\nfour\r\n");
    ASSERT_EQ(unix.Rows(), 4);
    // Compares the whole grids, so a carriage return left behind as a cell would show.
    EXPECT_EQ(unix.Bytes(), dos.Bytes());
    EXPECT_EQ(RowText(unix, 1), "two");
    EXPECT_EQ(RowText(unix, 2), "");
    EXPECT_EQ(RowText(unix, 3), "four");
    EXPECT_EQ(Read("last line without an end").Rows(), 1);
}

TEST(PlainText, TabsFillToTheNextMultipleOf8) {
    // The second line has its tab exactly on a stop, at cell 8, so it fills up to cell 16 and the
    // c follows 8 blanks.
    const CellGrid cells = Read("a\tb\n12345678\tc\n\td");
    EXPECT_EQ(RowText(cells, 0), "a       b");
    EXPECT_EQ(RowText(cells, 1), "12345678        c");
    EXPECT_EQ(RowText(cells, 2), "        d");
}

TEST(PlainText, EndsAtTheEndOfFileByte) {
    // The letter g is not a hexadecimal digit, so the escape ends at 1A and "gone" starts after
    // it.
    const CellGrid cells = Read("kept\r\nkept too\x1Agone\r\ngone\r\n");
    ASSERT_EQ(cells.Rows(), 2);
    EXPECT_EQ(RowText(cells, 1), "kept too");
}

// Text, the rows it makes, and the note on wrapping (empty: none).
struct WrapCase {
    const char* What;
    std::string Text;
    std::vector<std::string> Rows;
    std::string Note;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.What; }

class WrappedLines : public testing::TestWithParam<WrapCase> {};

TEST_P(WrappedLines, GoOnInTheNextRowAsOnTheDosConsole) {
    const WrapCase& c = GetParam();
    std::vector<std::string> notes;
    const CellGrid cells = Read(c.Text, &notes);
    EXPECT_EQ(cells.Width(), 80);
    std::vector<std::string> rows;
    for (int row = 0; row < cells.Rows(); ++row) rows.push_back(RowText(cells, row));
    EXPECT_EQ(rows, c.Rows);
    // An empty Note stands for no notes at all, not for one empty note.
    EXPECT_EQ(notes, c.Note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Note});
}

const std::string X80(80, 'x');

// In the tab case, 78 dots and a 2-cell tab fill row 1, so b is cell 81 and wraps; RowText then
// drops the 2 blanks. In the two-row case, the 160 cells of the first line end with their second
// row, and no empty row follows.
INSTANTIATE_TEST_SUITE_P(
    PlainText, WrappedLines,
    testing::Values(
        WrapCase{"EightyCellsAreOneRow", X80 + "\nnext\n", {X80, "next"}, ""},
        WrapCase{"TrailingBlanksDoNotWrap", X80 + "       \nnext", {X80, "next"}, ""},
        WrapCase{"ALongerLineGoesOnInColumn1", "short\n" + X80 + "yz\r\nnext\r\n", {"short", X80, "yz", "next"},
                 "wrapped at column 80 as the DOS console does: 1 line longer than 80 characters, the first line 2"},
        WrapCase{"ALineFillingTwoRowsEndsWithThem", X80 + X80 + "\n" + X80 + "  a\n", {X80, X80, X80, "  a"},
                 "wrapped at column 80 as the DOS console does: 2 lines longer than 80 characters, the first line 1"},
        WrapCase{"ATabToColumn80WrapsWhatFollows", std::string(78, '.') + "\tb", {std::string(78, '.'), "b"},
                 "wrapped at column 80 as the DOS console does: 1 line longer than 80 characters, the first line 1"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.What); });

TEST(PlainText, TextOfMoreRowsThanTheToolReadsIsAFaultAtItsLine) {
    // 2^24 cells are 209,715 rows of 80: the line that passes them is named.
    const std::string text = std::string(209714, '\n') + std::string(161, 'x') + "\n";
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    ASSERT_FALSE(ReadPlainText(text, cells, notes, fault));
    EXPECT_EQ(fault.Line, 209715);
    EXPECT_EQ(fault.What, "the text goes down past row 209715, more rows than this tool reads");
}

}  // namespace
