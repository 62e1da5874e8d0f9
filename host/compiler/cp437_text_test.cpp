/*
 * Checks the UTF-8 output at each encoded length, from one byte to four, and the blank for code 0.
 */
#include "host/compiler/cp437_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437Text, ShowsEachCodeAsItsCharacterInUtf8) {
    EXPECT_EQ(Cp437ToUtf8(std::string("A\x01\x7F\xDB\x94", 5)), "A☺⌂█ö");
    EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ") << "00h shows as a blank";
    std::string out;
    AppendUtf8(out, U'\U0001F600');
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

}  // namespace
