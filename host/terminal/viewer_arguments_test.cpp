/*
 * Runs ParseViewerArguments over short argument lists and checks how it divides them into viewer
 * options, one document and the tail left for the DOS program. The lists hold no program name: the
 * first element is already an argument. A table drives the accepted splits, and separate tests
 * cover option values, error texts, piped input, and help or version. Every case parses into a
 * fresh ViewerArguments, so no result carries over to the next.
 */
#include "host/terminal/viewer_arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ArgumentsCase {
    const char* Name;
    // An empty list passes a count of 0 and a data() pointer that may be null, so the parser must
    // go by the count.
    std::vector<const char*> Arguments;
    const char* Document;
    // One space stands before each argument of the tail, so "/TOLV" and "x" give " /TOLV x";
    // without a tail it is the empty string.
    const char* Tail;
};

class Arguments : public testing::TestWithParam<ArgumentsCase> {};

// The options, then DOCUMENT unless the next argument is a DOS switch,
// then the command tail.
TEST_P(Arguments, SplitIntoDocumentAndTail) {
    ViewerArguments viewer;
    std::string error;
    const std::vector<const char*>& arguments = GetParam().Arguments;
    // The input counts as a terminal here; otherwise the cases without a document would yield "-"
    // instead of "".
    ASSERT_TRUE(ParseViewerArguments(static_cast<int>(arguments.size()), arguments.data(), true, viewer, error)) << error;
    EXPECT_EQ(viewer.Options.Document, GetParam().Document);
    EXPECT_EQ(viewer.Tail, GetParam().Tail);
}

// The prefix names this suite Table/Arguments, which keeps it apart from the plain TESTs of suite
// Arguments, as one suite may not mix fixture classes. Names become test names, so they must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    testing::Values(ArgumentsCase{"Nothing", {}, "", ""},
                    ArgumentsCase{"SwitchAlone", {"/tolv"}, "", " /tolv"},
                    ArgumentsCase{"Document", {"art.ans"}, "art.ans", ""},
                    ArgumentsCase{"DocumentAndSwitch", {"art.ans", "/TOLV", "x"}, "art.ans", " /TOLV x"},
                    ArgumentsCase{"AbsolutePath", {"/home/me/art.ans", "/tolv"}, "/home/me/art.ans", " /tolv"},
                    ArgumentsCase{"OptionsFirst", {"--blink=ice", "--texts=t.txt", "art.xb"}, "art.xb", ""},
                    ArgumentsCase{"ValuesAsNextWords", {"--blink", "ice", "--texts", "t.txt", "art.xb"}, "art.xb", ""},
                    ArgumentsCase{"StandardInput", {"-", "/tolv"}, "-", " /tolv"},
                    ArgumentsCase{"OptionsEnd", {"--", "--odd-name.ans"}, "--odd-name.ans", ""},
                    ArgumentsCase{"OptionsAfterDocumentAreTail", {"art.ans", "--blink=ice"}, "art.ans", " --blink=ice"}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.Name; });

TEST(Arguments, TakeTheCompilersOptions) {
    // The document is needed: --format without one is refused, as the next test shows.
    const char* arguments[] = {"--format=bin", "--blink=ice", "--texts=own.txt", "art.dat"};
    ViewerArguments viewer;
    std::string error;
    ASSERT_TRUE(ParseViewerArguments(4, arguments, true, viewer, error)) << error;
    EXPECT_EQ(viewer.Options.Format, DocumentFormat::Binary);
    EXPECT_EQ(viewer.Options.Blink, BlinkBit::Ice);
    EXPECT_EQ(viewer.Options.Texts, "own.txt");
}

TEST(Arguments, RefuseWhatTheyCannotTake) {
    struct Case {
        std::vector<const char*> Arguments;
        const char* Error;
    };
    // The message starts with the offending argument as typed, value included; only the last case,
    // where the document is what is lacking, names the bare option.
    for (const Case& c : {Case{{"--exe=A.EXE", "art"}, "--exe=A.EXE: no such option"},
                          Case{{"-x", "art"}, "-x: no such option"},
                          Case{{"--texts"}, "--texts: expected FILE after it"},
                          Case{{"--help=x"}, "--help=x: --help takes no value"},
                          Case{{"--blink=on", "art"}, "--blink=on: expected --blink=keep, --blink=fold or --blink=ice"},
                          Case{{"--format=bin"}, "--format names the format of a DOCUMENT, and none is named"}}) {
        ViewerArguments viewer;
        std::string error;
        EXPECT_FALSE(ParseViewerArguments(static_cast<int>(c.Arguments.size()), c.Arguments.data(), true, viewer, error));
        EXPECT_EQ(error, c.Error);
    }
}

// Without DOCUMENT, a standard input that is not a terminal is the
// document; a DOS switch still goes to the program.
TEST(Arguments, ReadTheDocumentFromStandardInputWhenItIsNoTerminal) {
    struct Case {
        std::vector<const char*> Arguments;
        bool InputIsTerminal;
        const char* Document;
    };
    // A named document wins over piped input, and an explicit "-" is taken even at a terminal.
    for (const Case& c : {Case{{}, false, "-"}, Case{{"/tolv"}, false, "-"}, Case{{"art.ans"}, false, "art.ans"},
                          Case{{}, true, ""}, Case{{"-"}, true, "-"}}) {
        ViewerArguments viewer;
        std::string error;
        ASSERT_TRUE(ParseViewerArguments(static_cast<int>(c.Arguments.size()), c.Arguments.data(), c.InputIsTerminal,
                                         viewer, error))
            << error;
        EXPECT_EQ(viewer.Options.Document, c.Document);
    }
}

TEST(Arguments, HelpAndVersionWinOverEverythingElse) {
    for (std::vector<const char*> arguments :
         {std::vector<const char*>{"-h"}, {"--help"}, {"--blink=ice", "--help", "art"}, {"--version"}}) {
        ViewerArguments viewer;
        std::string error;
        ASSERT_TRUE(ParseViewerArguments(static_cast<int>(arguments.size()), arguments.data(), true, viewer, error));
        // The two differ only when exactly one is set, so neither and both fail alike.
        EXPECT_NE(viewer.Help, viewer.Version) << arguments[0];
    }
}

}  // namespace
