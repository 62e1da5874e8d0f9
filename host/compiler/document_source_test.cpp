/*
 * Feeds texts through the reader and checks the resulting bytes, or the position and wording of
 * the refusal. Accepted sources go through a helper that flattens the grid to two bytes a cell, so
 * a cell's character sits at an even index and its attribute right after it. Refusals are a table
 * of cases run by one parameterized test, each with its fault in the first of 129 rows.
 */
#include "host/compiler/document_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A source of `rows` rows, each "r" followed by its number.
std::string Rows(int rows, const std::string& firstRow = "r1") {
    std::string text = firstRow + "\n";
    for (int row = 2; row <= rows; ++row) {
        text += "r" + std::to_string(row) + "\n";
    }
    return text;
}

// The cells of `source` as the image holds them, two bytes a cell.
std::vector<uint8_t> Read(const std::string& source, SourceFault& fault) {
    // A refused source becomes an empty vector, so the size checks in the tests fail and print the
    // fault.
    CellGrid cells(80);
    return ReadDocumentSource(source, cells, fault) ? cells.Bytes() : std::vector<uint8_t>{};
}

TEST(DocumentSource, ReadsCellsAttributesAndPadding) {
    SourceFault fault;
    // Three cells from A, {{ and █, then 76 dots, make 79, leaving the last cell of the row, at
    // byte 158, to padding in 07h.
    std::string first = "{1F}A{{█{07}" + std::string(76, '.');
    std::vector<uint8_t> image = Read(Rows(129, first), fault);
    // 129 rows of 80 cells at 2 bytes each.
    ASSERT_EQ(image.size(), 20640u) << fault.What;
    const uint8_t want[] = {'A', 0x1F, '{', 0x1F, 0xDB, 0x1F, '.', 0x07};
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 8), std::vector<uint8_t>(want, want + 8));
    EXPECT_EQ(image[158], ' ') << "the row is filled to 80 cells";
    EXPECT_EQ(image[159], 0x07);
    EXPECT_EQ(image[160], 'r');
    EXPECT_EQ(image[161], 0x07) << "the attribute carries over into the next row";
}

TEST(DocumentSource, AcceptsWindowsLineEnds) {
    std::string text = Rows(129);
    std::string crlf;
    for (char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    SourceFault fault;
    EXPECT_EQ(Read(crlf, fault), Read(text, fault)) << fault.Line << ":" << fault.Column << " " << fault.What;
}

// Rows and blink are the viewer image's to judge: any number of rows is
// read, and a background digit from 8 up sets bit 7.
TEST(DocumentSource, ReadsAnyNumberOfRowsAndTheBlinkBit) {
    for (int rows : {1, 128, 130}) {
        SourceFault fault;
        EXPECT_EQ(Read(Rows(rows), fault).size(), rows * 160u) << rows << " rows: " << fault.What;
    }
    SourceFault fault;
    // The colour code takes no cell, so c is the third cell, at bytes 4 and 5.
    std::vector<uint8_t> cells = Read("ab{8F}c\n", fault);
    ASSERT_EQ(cells.size(), 160u) << fault.What;
    EXPECT_EQ(cells[4], 'c');
    EXPECT_EQ(cells[5], 0x8F);
}

struct FaultCase {
    const char* Name;
    std::string Source;
    int Line;
    int Column;
    const char* Says;
};

// Lets GoogleTest print a case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.Name; }

class SourceFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(SourceFaults, NameTheLineColumnAndFault) {
    const FaultCase& c = GetParam();
    CellGrid cells(80);
    SourceFault fault;
    ASSERT_FALSE(ReadDocumentSource(c.Source, cells, fault));
    EXPECT_EQ(cells.Rows(), 0);
    EXPECT_EQ(fault.Line, c.Line);
    EXPECT_EQ(fault.Column, c.Column);
    EXPECT_NE(fault.What.find(c.Says), std::string::npos) << fault.What;
}

// Columns count characters, not bytes: in "ok €" the euro sign is the fourth. In NotUtf8, C3h
// needs a continuation byte and "(" is not one.
INSTANTIATE_TEST_SUITE_P(
    Faults, SourceFaults,
    testing::Values(
        FaultCase{"RowTooWide", Rows(129, std::string(81, 'w')), 1, 81, "wider than 80"},
        FaultCase{"NoCodePage437Form", Rows(129, "ok €"), 1, 4, "U+20AC has no code page 437 form"},
        FaultCase{"BelowTwenty", Rows(129, "a☺"), 1, 2, "below 20h"},
        FaultCase{"Tab", Rows(129, "a\tb"), 1, 2, "control character"},
        FaultCase{"MalformedCode", Rows(129, "{G1}x"), 1, 1, "malformed colour code"},
        FaultCase{"UnclosedCode", Rows(129, "x{07"), 1, 2, "malformed colour code"},
        FaultCase{"NotUtf8", Rows(129, "a\xC3("), 1, 2, "not UTF-8"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

}  // namespace
