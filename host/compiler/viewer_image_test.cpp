/*
 * Tests the viewer's image and the fitting to the screen's width by the bytes, cells, notes and
 * faults they give. Rows builds the 80-cell grids, relying on CellGrid::Set to add rows as they
 * are written. The ways of handling bit 7 are a table run through one parameterised test. Offsets
 * into an image are row * 160 + column * 2, plus 1 for the attribute.
 */
#include "host/compiler/viewer_image.h"

#include <gtest/gtest.h>

#include "host/compiler/screen_width.h"

namespace {

// The 'r' in column 0 marks the rows that belong to the document; a padding row has a space there.
CellGrid Rows(int rows) {
    CellGrid cells(80);
    for (int row = 0; row < rows; ++row) cells.Set(row, 0, Cell{'r', 0x1E});
    return cells;
}

TEST(ViewerImage, FillsADocumentShorterThanAPageWithBlankRowsAndSaysSo) {
    std::vector<uint8_t> image;
    std::vector<std::string> notes;
    std::string fault;
    ASSERT_TRUE(MakeViewerImage(Rows(23), false, BlinkBit::Refuse, image, notes, fault)) << fault;
    // 25 rows of 160 bytes; the 23 document rows end at byte 3680, where the padding starts.
    ASSERT_EQ(image.size(), 4000u);
    EXPECT_EQ(image[22 * 160], 'r');
    EXPECT_EQ(image[22 * 160 + 1], 0x1E);
    for (size_t at = 23 * 160; at < image.size(); at += 2) {
        ASSERT_EQ(image[at], ' ') << at;
        ASSERT_EQ(image[at + 1], 0x07) << at;
    }
    EXPECT_EQ(notes, std::vector<std::string>{"padded from 23 to 25 rows, one page, with blank rows in attribute 07h"});
}

// From one page to one 64 KiB segment the rows are taken as they are.
TEST(ViewerImage, TakesAPageToASegmentAsTheyAre) {
    // 25 and 409 are the limits themselves, and both must pass without padding or a fault.
    for (int rows : {25, 26, 129, 409}) {
        std::vector<uint8_t> image;
        std::vector<std::string> notes;
        std::string fault;
        ASSERT_TRUE(MakeViewerImage(Rows(rows), false, BlinkBit::Refuse, image, notes, fault)) << fault;
        EXPECT_EQ(image, Rows(rows).Bytes()) << rows;
        EXPECT_TRUE(notes.empty()) << rows;
    }
}

// 410 is the first count refused. The 65440 in the fault is 409 * 160, the limit's size and not
// this document's.
TEST(ViewerImage, RefusesMoreThan409RowsGivingTheCountAndTheLimit) {
    std::vector<uint8_t> image;
    std::vector<std::string> notes;
    std::string fault;
    ASSERT_FALSE(MakeViewerImage(Rows(410), false, BlinkBit::Refuse, image, notes, fault));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(fault, "the document has 410 rows; the viewer carries at most 409 (65440 bytes, what one 64 KiB "
                     "segment holds)");
}

TEST(ScreenWidth, RefusesAWiderDocumentGivingTheWidthTheLimitAndTheRow) {
    CellGrid wide(93);
    // Column 11 lies within the 80, so the fault must pass over this cell and name the one at
    // index 92.
    wide.Set(1, 10, Cell{'a', 0x07});
    wide.Set(2, 92, Cell{'z', 0x07});
    CellGrid fitted;
    std::string note;
    std::string fault;
    ASSERT_FALSE(FitScreenWidth(wide, fitted, note, fault));
    EXPECT_EQ(fault, "the document is 93 cells wide; the screen's rows are 80 cells wide "
                     "(row 3 is drawn on in column 93)");
}

TEST(ScreenWidth, WidensANarrowerDocumentAndSaysSo) {
    CellGrid narrow(40);
    // The last cell of a 40-cell row: it must stay at index 39, with blanks from 40 on. Setting
    // row 1 also makes the grid two rows high.
    narrow.Set(1, 39, Cell{'n', 0x4E});
    CellGrid fitted;
    std::string note;
    std::string fault;
    ASSERT_TRUE(FitScreenWidth(narrow, fitted, note, fault)) << fault;
    EXPECT_EQ(fitted.Width(), 80);
    EXPECT_EQ(fitted.Rows(), 2);
    EXPECT_EQ(fitted.At(1, 39), (Cell{'n', 0x4E}));
    EXPECT_EQ(fitted.At(1, 40), Cell{});
    EXPECT_EQ(note, "widened from 40 to 80 cells a row with blanks in attribute 07h");
}

// One case of the table. With Made false, Attribute is not looked at and Says is sought in the
// fault; otherwise Says is sought in the joined notes.
struct BlinkCase {
    const char* Name;
    bool IceColours;
    BlinkBit Handling;
    bool Made;
    uint8_t Attribute;   // of the cell at row 3, column 6 in the image
    const char* Says;    // in the fault or a note
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& out, const BlinkCase& c) { return out << c.Name; }

class BlinkBits : public testing::TestWithParam<BlinkCase> {};

TEST_P(BlinkBits, AreRefusedKeptOrFolded) {
    const BlinkCase& c = GetParam();
    CellGrid cells = Rows(4);
    // Two cells carry bit 7: a refusal must name this earlier one, and folding must count both.
    cells.Set(2, 5, Cell{'b', 0xC4});
    cells.Set(3, 0, Cell{'c', 0x9F});
    std::vector<uint8_t> image;
    std::vector<std::string> notes;
    std::string fault;
    ASSERT_EQ(MakeViewerImage(cells, c.IceColours, c.Handling, image, notes, fault), c.Made) << fault;
    if (!c.Made) {
        EXPECT_NE(fault.find(c.Says), std::string::npos) << fault;
        return;
    }
    // Byte 331, the attribute in row 3, column 6: C4h when kept, 44h when folded.
    EXPECT_EQ(image[2 * 160 + 5 * 2 + 1], c.Attribute);
    std::string said;
    for (const std::string& note : notes) said += note + "\n";
    EXPECT_NE(said.find(c.Says), std::string::npos) << said;
}

// The grid has four rows and is padded to a page, so the Kept case looks for the padding note;
// keeping bit 7 adds none of its own. GoogleTest needs the names given by the last argument to be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Table, BlinkBits,
    testing::Values(
        BlinkCase{"BlinkRefused", false, BlinkBit::Refuse, false, 0,
                  "row 3, column 6: attribute C4h has bit 7 set, meant as blink, which would blink"},
        BlinkCase{"BrightBackgroundRefused", true, BlinkBit::Refuse, false, 0,
                  "row 3, column 6: attribute C4h has bit 7 set, meant as a bright background (iCE colours)"},
        BlinkCase{"Kept", true, BlinkBit::Keep, true, 0xC4, "padded"},
        BlinkCase{"Folded", false, BlinkBit::Fold, true, 0x44, "cleared bit 7 of 2 attributes"}),
    [](const testing::TestParamInfo<BlinkCase>& info) { return info.param.Name; });

}  // namespace
