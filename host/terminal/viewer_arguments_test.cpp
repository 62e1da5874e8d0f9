/*
 * Tests how the command line is split, which option values arrive, and which errors are given. The
 * parser is called directly with argument lists that lack the program name. No document or texts
 * file has to exist, because parsing only records their names.
 */
#include "host/terminal/viewer_arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One command line and the split expected of it; Name becomes the end of the test's name.
struct ArgumentsCase {
    const char* Name;
    std::vector<const char*> Arguments;
    const char* Document;
    const char* Tail;
};

class Arguments : public testing::TestWithParam<ArgumentsCase> {};

// The options, then DOCUMENT unless the next argument is a DOS switch,
// then the command tail.
TEST_P(Arguments, SplitIntoDocumentAndTail) {
    ViewerArguments viewer;
    std::string error;
    const std::vector<const char*>& arguments = GetParam().Arguments;
    // Stops the test on a failed parse and prints the parser's error, since the values below would
    // then mean little.
    ASSERT_TRUE(ParseViewerArguments(static_cast<int>(arguments.size()), arguments.data(), viewer, error)) << error;
    EXPECT_EQ(viewer.Options.Document, GetParam().Document);
    EXPECT_EQ(viewer.Tail, GetParam().Tail);
}

// Each tail argument brings a space before it, so "/TOLV" and "x" give " /TOLV x". The absolute
// path starts with a slash but has more than one, so it is taken as the document, and only the
// switch after it reaches the tail.
INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    testing::Values(ArgumentsCase{"Nothing", {}, "", ""},
                    ArgumentsCase{"SwitchAlone", {"/tolv"}, "", " /tolv"},
                    ArgumentsCase{"Document", {"art.ans"}, "art.ans", ""},
                    ArgumentsCase{"DocumentAndSwitch", {"art.ans", "/TOLV", "x"}, "art.ans", " /TOLV x"},
                    ArgumentsCase{"AbsolutePath", {"/home/me/art.ans", "/tolv"}, "/home/me/art.ans", " /tolv"},
                    ArgumentsCase{"OptionsFirst", {"--blink=ice", "--texts=t.txt", "art.xb"}, "art.xb", ""}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.Name; });

TEST(Arguments, TakeTheCompilersOptions) {
    // The document at the end is needed: without it, --format would be refused.
    const char* arguments[] = {"--format=bin", "--blink=ice", "--texts=own.txt", "art.dat"};
    ViewerArguments viewer;
    std::string error;
    ASSERT_TRUE(ParseViewerArguments(4, arguments, viewer, error)) << error;
    EXPECT_EQ(viewer.Options.Format, DocumentFormat::Binary);
    EXPECT_EQ(viewer.Options.Blink, BlinkBit::Ice);
    EXPECT_EQ(viewer.Options.Texts, "own.txt");
}

TEST(Arguments, RefuseWhatTheyCannotTake) {
    struct Case {
        std::vector<const char*> Arguments;
        const char* Error;
    };
    // An unknown option, a known option with a wrong value, and a format with no document to apply
    // to. Whole messages are compared, so rewording one in the parser means changing it here too.
    for (const Case& c : {Case{{"--exe=A.EXE", "art"}, "--exe=A.EXE: no such option (the options are --texts, --format and --blink)"},
                          Case{{"--blink=on", "art"}, "--blink=on: expected --blink=keep, --blink=fold or --blink=ice"},
                          Case{{"--format=bin"}, "--format names the format of a DOCUMENT, and none is named"}}) {
        ViewerArguments viewer;
        std::string error;
        EXPECT_FALSE(ParseViewerArguments(static_cast<int>(c.Arguments.size()), c.Arguments.data(), viewer, error));
        EXPECT_EQ(error, c.Error);
    }
}

}  // namespace
