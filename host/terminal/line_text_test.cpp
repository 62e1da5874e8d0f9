/*
 * Checks the closing text against exact escape strings, using text memory built by hand, and the
 * trimming of single lines against a table of lengths.
 */
#include "host/terminal/line_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> TextMemory(const std::vector<std::pair<std::string, uint8_t>>& rows) {
    std::vector<uint8_t> text(TextMemoryBytes);
    // Every cell starts as a grey space on black, so rows not given count as empty.
    for (size_t at = 0; at < text.size(); at += 2) {
        text[at] = ' ';
        text[at + 1] = 0x07;
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < rows[row].first.size(); ++column) {
            // A row is 80 cells of two bytes, so row 2, column 1 is at 2 * 160 + 2 = 322.
            text[row * 160 + column * 2] = static_cast<uint8_t>(rows[row].first[column]);
            text[row * 160 + column * 2 + 1] = rows[row].second;
        }
    }
    return text;
}

// The closing lines keep their colours on the terminal's own background,
// drop the blanks at their ends, and leave the colours as they found them.
TEST(ClosingLines, ColouredTextOnTheTerminalsBackground) {
    std::vector<uint8_t> text = TextMemory({{"ab", 0x07}, {"", 0x07}, {"x", 0x1B}});
    text[2 * 160 + 2] = 'y';
    text[2 * 160 + 3] = 0x03;
    PenColours colours(ColourDepth::Basic16);
    // 0x1B is colour 11 on 1, written 96;44; 0x03 is colour 3 on black, written 36;49 with the
    // terminal's own background. Rows 1 and 3 have nothing to show and yield bare line ends.
    EXPECT_EQ(ClosingLines(text, 4, colours),
              "\x1b[37mab\x1b[0m\r\n"
              "\r\n"
              "\x1b[96;44mx\x1b[36;49my\x1b[0m\r\n"
              "\r\n");
}

struct LengthCase {
    const char* Name;
    std::string Text;
    uint8_t Attribute;
    int Visible;
};

class Visible : public testing::TestWithParam<LengthCase> {};

// Blanks at the end count only when they show a background colour.
TEST_P(Visible, LengthUpToWhatShows) {
    TextLine line;
    for (size_t i = 0; i < GetParam().Text.size(); ++i) {
        line[i] = TextCell{static_cast<uint8_t>(GetParam().Text[i]), GetParam().Attribute};
    }
    EXPECT_EQ(VisibleLength(line), GetParam().Visible);
}

// Attribute 0x10 has a blue background, so both spaces count. The 0xFF glyph is as blank as a
// space, which leaves 2 of the 4 cells.
INSTANTIATE_TEST_SUITE_P(Lines, Visible,
                         testing::Values(LengthCase{"Empty", "", 0x07, 0},
                                         LengthCase{"BlanksOnBlack", "abc  ", 0x07, 3},
                                         LengthCase{"EmptyGlyphsOnBlack", "ab \xFF", 0x0F, 2},
                                         LengthCase{"BlanksOnBlue", "ab  ", 0x10, 4}),
                         [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.Name); });

}  // namespace
