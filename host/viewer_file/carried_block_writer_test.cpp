/*
 * Checks the blocks MakeCarriedData writes against literal offsets and values instead of the
 * layout's named constants, so a changed layout fails here. One test walks a whole block from
 * header to padding, one looks at the flags byte without intensity, and a table goes through the
 * refusals.
 */
#include "host/viewer_file/carried_block_writer.h"

#include <gtest/gtest.h>

namespace {

// Reads the length byte at `at` and returns that many bytes after it. It does not advance `at`;
// callers step over the text with 1 + block[at].
std::string TextAt(const std::vector<uint8_t>& bytes, size_t at) {
    return std::string(bytes.begin() + static_cast<long>(at) + 1, bytes.begin() + static_cast<long>(at) + 1 + bytes[at]);
}

// The layout the start-up code and the program read, at its fixed offsets:
// the block's size, the document's size in memory and as stored, the
// flags, the cursor row, then the texts from byte 8 on.
TEST(CarriedBlock, HeaderTextsAndPaddingInTheirPlaces) {
    // 30 rows of 160 bytes: the 4800 expected in both size words.
    const std::vector<uint8_t> document(30 * 160, 0x41);
    CarriedData carried;
    std::string fault;
    ASSERT_TRUE(MakeCarriedData(document, ViewerTexts{"T", {"one", "", "three"}}, true, carried, fault)) << fault;
    const std::vector<uint8_t>& block = carried.Block;
    EXPECT_EQ(block.size() % 16, 0u);
    EXPECT_EQ(WordAt(block, 0), block.size());
    EXPECT_EQ(WordAt(block, 2), 4800);
    EXPECT_EQ(WordAt(block, 4), 4800);
    EXPECT_EQ(block[6], 0x01) << "16 background colours";
    // The last closing line is on row 3; the cursor goes four rows below it.
    EXPECT_EQ(block[7], 7) << "the cursor row";
    size_t at = 8;
    EXPECT_EQ(TextAt(block, at), "@X08\xDA" + std::string(77, '\xC4') + "\xBF");
    at += 1 + block[at];
    // A find result of 0 means the row starts with this text; what follows it is left open.
    EXPECT_EQ(TextAt(block, at).find("@X08\xC0\xC4(T@X08)" + std::string(36, '\xC4') + "(@X07 @X08["), 0u);
    at += 1 + block[at];
    // The empty second line is not stored, yet it keeps its place: "three" stays on row 3.
    ASSERT_EQ(block[at++], 2) << "two lines (the program draws the hint)";
    const std::pair<uint8_t, std::string> lines[] = {{1, "one"}, {3, "three"}};
    for (const auto& [row, text] : lines) {
        EXPECT_EQ(block[at++], row);
        EXPECT_EQ(TextAt(block, at), text);
        at += 1 + block[at];
    }
    // Less than one paragraph may remain after the last text, all of it zeros.
    EXPECT_LT(block.size() - at, 16u);
    for (; at < block.size(); ++at) EXPECT_EQ(block[at], 0) << at;
    EXPECT_EQ(carried.Document, document);
}

TEST(CarriedBlock, WithoutIntensityTheFlagIsClear) {
    CarriedData carried;
    std::string fault;
    // 4000 bytes are 25 rows, the shortest document accepted.
    ASSERT_TRUE(MakeCarriedData(std::vector<uint8_t>(4000), ProjectTexts(), false, carried, fault)) << fault;
    EXPECT_EQ(carried.Block[6], 0);
}

TEST(CarriedBlock, RefusesWhatTheLayoutDoesNotHold) {
    struct Case {
        const char* Name;
        size_t DocumentBytes;
        ViewerTexts Texts;
        const char* Fault;
    };
    // Most cases sit just past a limit, such as 24 or 410 rows, 37 title cells or 21 lines.
    // LongText gets through the cell check and fails only on its 256 bytes.
    const Case cases[] = {
        {"NoRows", 0, ProjectTexts(), "a document of 0 bytes"},
        {"LessThanAPage", 24 * 160, ProjectTexts(), "a document of 3840 bytes"},
        {"MoreThanASegment", 410 * 160, ProjectTexts(), "a document of 65600 bytes; the viewer carries whole rows of 160 bytes, 25 to 409 of them"},
        {"PartOfARow", 4001, ProjectTexts(), "a document of 4001 bytes"},
        {"LongTitle", 4000, ViewerTexts{std::string(37, 't'), {}}, "a bar title of 37 cells; the bar holds 36"},
        {"WideLine", 4000, ViewerTexts{"", {std::string(80, 'w')}}, "a closing line of 80 cells; a row holds 79"},
        {"ManyLines", 4000, ViewerTexts{"", std::vector<std::string>(21, "l")}, "21 closing lines; the closing screen holds 20"},
        {"LongText", 4000, ViewerTexts{"", {std::string(64 * 4, '@')}}, "a text of 256 bytes"},
    };
    for (const Case& c : cases) {
        CarriedData carried;
        std::string fault;
        EXPECT_FALSE(MakeCarriedData(std::vector<uint8_t>(c.DocumentBytes), c.Texts, false, carried, fault)) << c.Name;
        // Only the start of the message has to match, so a case may give just its first words.
        EXPECT_EQ(fault.find(c.Fault), 0u) << c.Name << ": " << fault;
        // The block is assigned only on success, so it is still empty.
        EXPECT_TRUE(carried.Block.empty()) << c.Name;
    }
}

}  // namespace
