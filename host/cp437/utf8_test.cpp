/*
 * Checks the encoder and the decoder against one table of code points and their expected bytes,
 * then the decoder alone against byte strings that it has to refuse. Each table row runs as a test
 * of its own, named after the row, so a failure points straight at the boundary or fault
 * concerned. The last test checks where a decode stops.
 */
#include "host/cp437/utf8.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* Name;
    char32_t CodePoint;
    std::string Bytes;
};

class Utf8Forms : public testing::TestWithParam<Utf8Case> {};

// Each length both ways, at the edges where the next length begins.
TEST_P(Utf8Forms, EncodeAndDecodeAgree) {
    const Utf8Case& c = GetParam();
    // The leading "x" shows that the encoder appends rather than overwrites, and makes the decode
    // below start at an offset other than 0.
    std::string out = "x";
    AppendUtf8(out, c.CodePoint);
    EXPECT_EQ(out, "x" + c.Bytes);
    char32_t decoded = 0;
    ASSERT_EQ(DecodeUtf8(out, 1, decoded), c.Bytes.size());
    EXPECT_EQ(decoded, c.CodePoint);
}

// The Nul row builds its string from a count and a character, since a plain "\0" literal would
// convert to an empty std::string.
INSTANTIATE_TEST_SUITE_P(
    Lengths, Utf8Forms,
    testing::Values(Utf8Case{"Nul", 0x0000, std::string(1, '\0')}, Utf8Case{"Ascii", U'A', "A"},
                    Utf8Case{"LastOneByte", 0x7F, "\x7F"}, Utf8Case{"FirstTwoBytes", 0x80, "\xC2\x80"},
                    Utf8Case{"TwoBytes", 0xE9, "\xC3\xA9"}, Utf8Case{"LastTwoBytes", 0x7FF, "\xDF\xBF"},
                    Utf8Case{"FirstThreeBytes", 0x800, "\xE0\xA0\x80"},
                    Utf8Case{"FullBlock", 0x2588, "\xE2\x96\x88"},
                    Utf8Case{"LastThreeBytes", 0xFFFF, "\xEF\xBF\xBF"},
                    Utf8Case{"FirstFourBytes", 0x10000, "\xF0\x90\x80\x80"},
                    Utf8Case{"LastCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.Name); });

struct MalformedCase {
    const char* Name;
    std::string Bytes;
};

class Utf8Malformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(Utf8Malformed, IsNoSequence) {
    char32_t decoded = 0;
    EXPECT_EQ(DecodeUtf8(GetParam().Bytes, 0, decoded), 0u);
}

// The overlong rows sit just below a boundary: E0 9F BF would give 7FFh, which fits two bytes.
// "\xC3" "A" is split because A would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Faults, Utf8Malformed,
    testing::Values(MalformedCase{"LoneContinuation", "\x80"}, MalformedCase{"LeadF8", "\xF8\x88\x80\x80\x80"},
                    MalformedCase{"CutShortByTheEnd", "\xE2\x96"},
                    MalformedCase{"AsciiForContinuation", "\xC3" "A"},
                    MalformedCase{"OverlongSlash", "\xC0\xAF"}, MalformedCase{"OverlongThreeBytes", "\xE0\x9F\xBF"},
                    MalformedCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF"},
                    MalformedCase{"Surrogate", "\xED\xA0\x80"}, MalformedCase{"AboveLargest", "\xF4\x90\x80\x80"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.Name); });

// A decode reads only its own sequence: the bytes after it are left alone.
TEST(Utf8, DecodeStopsAtTheSequenceEnd) {
    const std::string text = "\xC3\xA9\x80";
    char32_t decoded = 0;
    EXPECT_EQ(DecodeUtf8(text, 0, decoded), 2u);
    EXPECT_EQ(decoded, 0xE9u);
    // Offset 2 holds the lone continuation byte 80h, which starts no sequence.
    EXPECT_EQ(DecodeUtf8(text, 2, decoded), 0u);
}

}  // namespace
