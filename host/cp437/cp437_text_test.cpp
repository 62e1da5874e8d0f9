/*
 * Checks the UTF-8 form of low, ASCII and high codes, and of 00h.
 */
#include "host/cp437/cp437_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437Text, ShowsEachCodeAsItsCharacterInUtf8) {
    EXPECT_EQ(Cp437ToUtf8(std::string("A\x01\x7F\xDB\x94", 5)), "A☺⌂█ö");
    EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ") << "00h shows as a blank";
}

}  // namespace
