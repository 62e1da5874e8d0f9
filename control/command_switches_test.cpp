/*
 * Checks the upper-casing and the switch recognition on plain byte strings, without a simulated
 * PC. Texts are written as ordinary strings and given their length byte just before the call. The
 * switch cases are a table run through one parameterised test.
 */
#include "control/command_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `text` may hold at most 255 bytes, as the prefix is a single byte.
std::vector<uint8_t> Prefixed(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

TEST(UpperCaseAscii, ChangesOnlySmallAsciiLetters) {
    // The marks are the neighbours of the letter ranges: 60h and 7Bh enclose "a" to "z", 40h and
    // 5Bh "A" to "Z".
    std::string in = std::string("az{`@[AZ09 ") + "\x80\xE1\xFF";
    std::string want = std::string("AZ{`@[AZ09 ") + "\x80\xE1\xFF";
    std::vector<uint8_t> out(256, 0xAA);
    UpperCaseAscii(Prefixed(in).data(), out.data());
    ASSERT_EQ(out[0], want.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + 1), want.size()), want);
    EXPECT_EQ(out[want.size() + 1], 0xAA) << "nothing written past the text";
}

struct SwitchCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* Name;
    const char* Tail;
    bool Slow;
};

class SlowSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(SlowSwitch, OnlyTheFirstWordDecides) {
    // The temporary vector lives until the call has returned, so the pointer stays valid.
    EXPECT_EQ(FirstArgumentIsSlowSwitch(Prefixed(GetParam().Tail).data()), GetParam().Slow)
        << "tail \"" << GetParam().Tail << "\"";
}

// Byte 01h ends the word at length 5, so that tail matches; E1h is above 20h, makes the length 6
// and fails on the first comparison.
INSTANTIATE_TEST_SUITE_P(
    Tails, SlowSwitch,
    testing::Values(SwitchCase{"Capitals", " /TOLV", true}, SwitchCase{"SmallLetters", " /tolv", true},
                    SwitchCase{"MixedCase", " /ToLv", true}, SwitchCase{"NoBlankBefore", "/TOLV", true},
                    SwitchCase{"TabsAndBlanksBefore", " \t  /tolv", true},
                    SwitchCase{"SecondArgumentAfter", " /TOLV rest", true},
                    SwitchCase{"ControlByteEndsTheWord", " /TOLV\x01x", true},
                    SwitchCase{"LetterAppended", " /TOLVX", false}, SwitchCase{"LetterMissing", " /TOL", false},
                    SwitchCase{"NoSlash", " TOLV", false}, SwitchCase{"HyphenForSlash", " -TOLV", false},
                    SwitchCase{"EmptyTail", "", false}, SwitchCase{"BlanksOnly", "   ", false},
                    SwitchCase{"SecondArgument", " x /TOLV", false}, SwitchCase{"Quoted", " \"/TOLV\"", false},
                    SwitchCase{"HighByteAppended", " /TOLV\xE1", false}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.Name); });

}  // namespace
