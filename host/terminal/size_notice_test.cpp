/*
 * Tests the size limits and the notice. The notice is read back by following its cursor moves, so
 * the wrapped lines can be measured one by one and then joined to look for whole phrases.
 */
#include "host/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both limits are inclusive, and being one short in either direction is enough to fail.
TEST(FitsScreen, NeedsEightyByTwentyFive) {
    EXPECT_TRUE(FitsScreen(80, 25));
    EXPECT_TRUE(FitsScreen(200, 60));
    EXPECT_FALSE(FitsScreen(79, 25));
    EXPECT_FALSE(FitsScreen(80, 24));
}

class Notice : public testing::TestWithParam<std::pair<int, int>> {};

// The notice names the size needed and the size there is, in lines no
// wider than the terminal, each at its own row.
TEST_P(Notice, SaysWhatSizeIsNeededWithinTheTerminal) {
    auto [columns, rows] = GetParam();
    std::string notice = SizeNotice(columns, rows);
    std::string text;
    size_t at = notice.find("\x1b[1H");
    ASSERT_NE(at, std::string::npos);
    while (at != std::string::npos) {
        // The H ends the cursor move, so the line's text starts right after it and runs to the
        // next escape sequence or the end.
        size_t start = notice.find('H', at) + 1;
        size_t next = notice.find("\x1b[", start);
        std::string line = notice.substr(start, next == std::string::npos ? std::string::npos : next - start);
        EXPECT_LE(static_cast<int>(line.size()), columns) << line;
        // The space stands in for the line break, so a phrase wrapped over two lines is still
        // found below.
        text += line + " ";
        at = next;
    }
    EXPECT_NE(text.find("at least 80 columns and 25 rows"), std::string::npos) << text;
    EXPECT_NE(text.find("has " + std::to_string(columns) + " columns and " + std::to_string(rows) + " rows"),
              std::string::npos)
        << text;
}

// One column short, small both ways, and wide enough but with too few rows. The generated names,
// such as 79x25, keep to the letters and digits that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Sizes, Notice, testing::Values(std::pair{79, 25}, std::pair{40, 12}, std::pair{120, 20}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
