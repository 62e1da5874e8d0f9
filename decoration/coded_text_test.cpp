/*
 * Draws short coded strings on a simulated PC and compares the text memory and
 * Program.CurrentAttribute they leave with expected values. Every test makes its PC the active one
 * just for the write, then reads that PC's memory. Program outlives the single PC, so a test sets
 * the attribute first unless its text opens with a code. The table covers how codes are read, and
 * the CodedTextPlace tests cover where cells may land.
 */
#include "decoration/coded_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/sim_test_support.h"

namespace {

struct CodedCase {
    const char* Name;
    std::string Text;
    uint8_t AttributeBefore;
    std::string Drawn;             // characters from column 1
    std::vector<uint8_t> Attributes;  // one per drawn character
    uint8_t AttributeAfter;
};

class CodedText : public testing::TestWithParam<CodedCase> {};

TEST_P(CodedText, DrawsCellsAndLeavesTheAttribute) {
    const CodedCase& c = GetParam();
    SimulatedPc pc;
    SetActivePc(&pc);
    Program.CurrentAttribute = c.AttributeBefore;
    // The writer takes its length from the first byte, so a case's text must stay within 255
    // characters.
    std::vector<uint8_t> text{static_cast<uint8_t>(c.Text.size())};
    text.insert(text.end(), c.Text.begin(), c.Text.end());
    WriteCodedText(text.data(), 1, 2);
    SetActivePc(nullptr);
    const std::vector<uint8_t>& memory = pc.TextMemory();
    for (size_t i = 0; i < c.Drawn.size(); ++i) {
        EXPECT_EQ(memory[160 + 2 * i], static_cast<uint8_t>(c.Drawn[i])) << "column " << i + 1;
        EXPECT_EQ(memory[161 + 2 * i], c.Attributes[i]) << "column " << i + 1;
    }
    // Catches code bytes drawn as characters: in "ab@X3" a stray "@" would land in this cell,
    // which otherwise keeps the blank of a fresh PC.
    EXPECT_EQ(memory[160 + 2 * c.Drawn.size()], ' ') << "nothing drawn past the text";
    EXPECT_EQ(memory[161 + 2 * c.Drawn.size()], 0x07);
    EXPECT_EQ(Program.CurrentAttribute, c.AttributeAfter);
    EXPECT_EQ(EventsOf(pc, TraceKind::Interrupt).size(), 0u) << "no BIOS call, no cursor move";
}

// In "@@34q" the second "@" is the skipped byte, so the digits give 3 * 16 + 4 = 0x34. In "ab@X3"
// the background digit is the last byte and the absent foreground counts as 0, giving 0x30.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodedText,
    testing::Values(
        CodedCase{"LetterForeground", "@X1Fab", 0x07, "ab", {0x1F, 0x1F}, 0x1F},
        CodedCase{"NineBackground", "@X9Fz", 0x07, "z", {0x9F}, 0x9F},
        CodedCase{"SmallLetterForegroundIsZero", "@X1fq", 0x07, "q", {0x10}, 0x10},
        CodedCase{"LetterBackgroundIsZero", "@XA5q", 0x07, "q", {0x05}, 0x05},
        CodedCase{"SecondByteUnread", "@@34q", 0x07, "q", {0x34}, 0x34},
        CodedCase{"EndsWithACode", "@X08code@X07", 0x0C, "code", {8, 8, 8, 8}, 0x07},
        CodedCase{"CutShortInsideACode", "ab@X3", 0x0C, "ab", {0x0C, 0x0C}, 0x30},
        CodedCase{"CutShortBeforeTheDigits", "ab@X", 0x0C, "ab", {0x0C, 0x0C}, 0x00},
        CodedCase{"OneByteInTheCurrentAttribute", "k", 0x1E, "k", {0x1E}, 0x1E},
        CodedCase{"EmptyDrawsNothing", "", 0x1E, "", {}, 0x1E},
        CodedCase{"CarriedAttributeThenCode", "a@X02b", 0x4F, "ab", {0x4F, 0x02}, 0x02},
        CodedCase{"CodeRightAfterACode", "@X02@X1Eab", 0x07, "ab", {0x1E, 0x1E}, 0x1E},
        CodedCase{"ThreeCodesInARow", "a@X02@X03@X4Fb", 0x07, "ab", {0x07, 0x4F}, 0x4F},
        CodedCase{"CodesRightAfterACodeToTheEnd", "a@X02@X03", 0x07, "a", {0x07}, 0x03}),
    [](const testing::TestParamInfo<CodedCase>& info) { return info.param.Name; });

TEST(CodedTextPlace, StartsAtColumnAndRowOfTheStatusPage) {
    SimulatedPc pc;
    SetActivePc(&pc);
    // The length 6 counts the four code bytes and "xy", but not the literal's closing zero.
    const uint8_t text[] = "\x06@X4Exy";
    WriteCodedText(text, 5, 3);
    SetActivePc(nullptr);
    size_t at = (3 - 1) * 160 + (5 - 1) * 2;
    EXPECT_EQ(pc.TextMemory()[at], 'x');
    EXPECT_EQ(pc.TextMemory()[at + 1], 0x4E);
    EXPECT_EQ(pc.TextMemory()[at + 2], 'y');
}

// Text memory after `text` is drawn from (column, row) on a fresh PC, with
// the attribute the call leaves.
std::vector<uint8_t> DrawnMemory(const char* text, uint8_t column, uint8_t row, uint8_t& attribute) {
    SimulatedPc pc;
    SetActivePc(&pc);
    // Without this the attribute left by an earlier draw would colour the characters ahead of the
    // first code.
    Program.CurrentAttribute = 0x07;
    std::vector<uint8_t> bytes{static_cast<uint8_t>(std::string(text).size())};
    bytes.insert(bytes.end(), text, text + bytes[0]);
    WriteCodedText(bytes.data(), column, row);
    SetActivePc(nullptr);
    attribute = Program.CurrentAttribute;
    return pc.TextMemory();
}

TEST(CodedTextPlace, StopsAtTheEndOfItsRow) {
    const std::vector<uint8_t> blank = SimulatedPc().TextMemory();
    // On row 3, "a" and "b" fill offsets 476 and 478; "c" would be at 480, the first cell of row
    // 4. Row 25 repeats this at the end of the page.
    for (uint8_t row : {3, 25}) {
        uint8_t attribute = 0;
        std::vector<uint8_t> memory = DrawnMemory("ab@X1Fcd", 79, row, attribute);
        const size_t at = (row - 1) * 160 + 78 * 2;
        EXPECT_EQ(memory[at], 'a');
        EXPECT_EQ(memory[at + 2], 'b');
        EXPECT_EQ(attribute, 0x1F) << "the code past the row's end still counts";
        // Only the characters need restoring, since both cells were drawn in 0x07, the attribute
        // blank cells already have.
        memory[at] = ' ';
        memory[at + 2] = ' ';
        EXPECT_TRUE(memory == blank) << "drawn past column 80 of row " << int(row);
    }
}

TEST(CodedTextPlace, APlaceOffThePageDrawsNothing) {
    const std::vector<uint8_t> blank = SimulatedPc().TextMemory();
    // Several of these would hit a real cell if only the offset were checked: column 0 of row 2
    // gives 158, the end of row 1, and column 81 of row 1 gives 160, the start of row 2.
    const std::pair<uint8_t, uint8_t> places[] = {{0, 1}, {0, 2}, {81, 1}, {255, 3}, {1, 0}, {1, 26}, {1, 255}};
    for (const auto& [column, row] : places) {
        uint8_t attribute = 0;
        EXPECT_TRUE(DrawnMemory("xy@X2Ez", column, row, attribute) == blank)
            << "column " << int(column) << ", row " << int(row);
        EXPECT_EQ(attribute, 0x2E);
    }
}

}  // namespace
