/*
 * Checks depth detection, the parameters for each depth and the nearest-colour search against
 * literal expected values. Two parameterised suites feed table rows to one assertion body each,
 * and their name generators build the case names from the row itself. A plain test then compares
 * the palette's colours with one another, which the single-colour rows cannot do.
 */
#include "host/terminal/colour_depth.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace {

// A variable's value as part of a case name; an absent one is "unset".
std::string NamePart(const char* value) {
    // Null has to be caught here, since the name is built by string concatenation. The values go
    // through CaseName because some hold "-", which gtest does not accept in a test name.
    return value ? CaseName(value) : "unset";
}

// One environment and the depth it should give; a null pointer stands for a variable that is not
// set.
struct DepthCase {
    const char* ColorTerm;
    const char* Term;
    ColourDepth Depth;
};

class Detection : public testing::TestWithParam<DepthCase> {};

TEST_P(Detection, FollowsColortermThenTerm) {
    const DepthCase& c = GetParam();
    // The message tests for null again because streaming a null char pointer is undefined.
    EXPECT_EQ(DetectColourDepth(c.ColorTerm, c.Term), c.Depth)
        << "COLORTERM=" << (c.ColorTerm ? c.ColorTerm : "(unset)") << " TERM=" << (c.Term ? c.Term : "(unset)");
}

// "yes" and "truecolour" show that COLORTERM must match exactly: both are passed over and TERM
// decides. The 24bit row has no TERM at all, so COLORTERM must be enough alone.
INSTANTIATE_TEST_SUITE_P(
    Environments, Detection,
    testing::Values(DepthCase{"truecolor", "xterm", ColourDepth::Direct},
                    DepthCase{"24bit", nullptr, ColourDepth::Direct},
                    DepthCase{nullptr, "xterm-direct", ColourDepth::Direct},
                    DepthCase{nullptr, "xterm-256color", ColourDepth::Indexed256},
                    DepthCase{"", "tmux-256color", ColourDepth::Indexed256},
                    DepthCase{"yes", "screen-256color", ColourDepth::Indexed256},
                    DepthCase{nullptr, "xterm", ColourDepth::Basic16},
                    DepthCase{"truecolour", "linux", ColourDepth::Basic16},
                    DepthCase{nullptr, nullptr, ColourDepth::Basic16}),
    [](const testing::TestParamInfo<DepthCase>& info) {
        return "Colorterm_" + NamePart(info.param.ColorTerm) + "_Term_" + NamePart(info.param.Term);
    });

struct ColourCase {
    ColourDepth Depth;
    int Colour;
    const char* Foreground;
    const char* Background;
};

class Selection : public testing::TestWithParam<ColourCase> {};

// The VGA colour, exactly in 24-bit colour; the nearest of the 256-colour
// cube and grey ramp; the basic colour of the same name, bright ones with
// 90-97.
TEST_P(Selection, ParametersOfTheColour) {
    const ColourCase& c = GetParam();
    // The parameters come back as std::string, so comparing them with the char pointers of the row
    // compares text, not addresses.
    EXPECT_EQ(ForegroundParameters(c.Depth, c.Colour), c.Foreground) << ColourDepthName(c.Depth) << " " << c.Colour;
    EXPECT_EQ(BackgroundParameters(c.Depth, c.Colour), c.Background) << ColourDepthName(c.Depth) << " " << c.Colour;
}

// The 256-colour rows cover both parts of the palette: 1, 6 and 14 land in the cube, 7 and 8 on
// the grey ramp. Colour 8 (85 per channel) takes 240, grey 88, rather than cube level 95. The
// 16-colour rows include 1, 4 and 6, where a missing red and blue swap would show.
INSTANTIATE_TEST_SUITE_P(
    Palette, Selection,
    testing::Values(ColourCase{ColourDepth::Direct, 0, "38;2;0;0;0", "48;2;0;0;0"},
                    ColourCase{ColourDepth::Direct, 6, "38;2;170;85;0", "48;2;170;85;0"},
                    ColourCase{ColourDepth::Direct, 9, "38;2;85;85;255", "48;2;85;85;255"},
                    ColourCase{ColourDepth::Direct, 15, "38;2;255;255;255", "48;2;255;255;255"},
                    ColourCase{ColourDepth::Indexed256, 0, "38;5;16", "48;5;16"},
                    ColourCase{ColourDepth::Indexed256, 1, "38;5;19", "48;5;19"},
                    ColourCase{ColourDepth::Indexed256, 6, "38;5;130", "48;5;130"},
                    ColourCase{ColourDepth::Indexed256, 7, "38;5;248", "48;5;248"},
                    ColourCase{ColourDepth::Indexed256, 8, "38;5;240", "48;5;240"},
                    ColourCase{ColourDepth::Indexed256, 14, "38;5;227", "48;5;227"},
                    ColourCase{ColourDepth::Basic16, 1, "34", "44"},
                    ColourCase{ColourDepth::Basic16, 4, "31", "41"},
                    ColourCase{ColourDepth::Basic16, 6, "33", "43"},
                    ColourCase{ColourDepth::Basic16, 7, "37", "47"},
                    ColourCase{ColourDepth::Basic16, 9, "94", "104"},
                    ColourCase{ColourDepth::Basic16, 11, "96", "106"}),
    [](const testing::TestParamInfo<ColourCase>& info) {
        // Depth and colour together make the name unique, which gtest requires within a suite; a
        // second row with the same pair would clash.
        return CaseName(ColourDepthName(info.param.Depth)) + "_colour_" + std::to_string(info.param.Colour);
    });

// No two of the 16 colours fall on the same 256-colour entry, and none on
// the first 16, which terminals theme.
TEST(Nearest256, KeepsTheSixteenApartOutsideTheThemedColours) {
    for (int a = 0; a < 16; ++a) {
        EXPECT_GE(Nearest256(VgaColours[a]), 16);
        // Starting at a + 1 visits each pair once and never compares a colour with itself.
        for (int b = a + 1; b < 16; ++b) {
            EXPECT_NE(Nearest256(VgaColours[a]), Nearest256(VgaColours[b])) << a << " and " << b;
        }
    }
}

}  // namespace
