/*
 * Checks the joined text for small argument lists and the length limit from both sides, at 127 and
 * at 126 bytes.
 */
#include "host/terminal/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TailCase {
    const char* Name;
    std::vector<const char*> Arguments;
    const char* Tail;
};

class Tails : public testing::TestWithParam<TailCase> {};

TEST_P(Tails, EachArgumentAfterASpace) {
    std::string tail, error;
    // ASSERT rather than EXPECT, as the tail is worth comparing only after success.
    ASSERT_TRUE(DosCommandTail(static_cast<int>(GetParam().Arguments.size()), GetParam().Arguments.data(), tail, error));
    EXPECT_EQ(tail, GetParam().Tail);
}

INSTANTIATE_TEST_SUITE_P(Arguments, Tails,
                         testing::Values(TailCase{"NoArguments", {}, ""}, TailCase{"OneArgument", {"/TOLV"}, " /TOLV"},
                                         TailCase{"TwoArguments", {"/tolv", "more"}, " /tolv more"}),
                         [](const testing::TestParamInfo<TailCase>& info) { return std::string(info.param.Name); });

TEST(DosCommandTail, TooLongSaysHowLong) {
    // The leading space counts: 126 characters make a tail of 127 bytes, one too many.
    std::string argument(126, 'x');
    const char* arguments[] = {argument.c_str()};
    std::string tail, error;
    EXPECT_FALSE(DosCommandTail(1, arguments, tail, error));
    EXPECT_EQ(error, "the arguments make a DOS command tail of 127 bytes; DOS takes at most 126");
    argument.pop_back();
    // Changing the string may invalidate the earlier c_str() pointer, so it is fetched again.
    arguments[0] = argument.c_str();
    EXPECT_TRUE(DosCommandTail(1, arguments, tail, error));
}

}  // namespace
