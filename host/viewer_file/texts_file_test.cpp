/*
 * Checks ReadTextsFile on files that are good and on files with one fault. The good ones are read
 * over the project's texts and compared as code page 437 bytes, while the inputs are UTF-8, both
 * written as hex escapes so that this source's own encoding plays no part. The faulty ones run
 * through one parameterized test that compares the whole message, so a change to its wording, line
 * or column shows here.
 */
#include "host/viewer_file/texts_file.h"

#include <gtest/gtest.h>

namespace {

TEST(TextsFile, ReadsTheTitleAndTheClosingLinesInCodePage437) {
    ViewerTexts texts = ProjectTexts();
    std::string fault;
    // Mixes CR LF and LF line ends, and neither may leave a byte in the texts. C3 B6 must become
    // 94h and E2 96 B2 must become 1Eh. The empty line before "closing:" is skipped, the one
    // between closing lines stays as "", and the two at the end are dropped.
    ASSERT_TRUE(ReadTextsFile("own.txt",
                              "# our viewer\r\n"
                              "title: @X07k\xC3\xB6rv \xE2\x96\xB2 v@X0F2\r\n"
                              "\n"
                              "closing:\n"
                              "@X07k\xC3\xB6rv nfo reader\n"
                              "\n"
                              "# not a comment here\n"
                              "@X08code@X07@X03: kim\n"
                              "\n\n",
                              texts, fault))
        << fault;
    EXPECT_EQ(texts.BarTitle, "@X07k\x94rv \x1E v@X0F2");
    EXPECT_EQ(texts.ClosingLines,
              (std::vector<std::string>{"@X07k\x94rv nfo reader", "", "# not a comment here", "@X08code@X07@X03: kim"}));
}

// What the file leaves out keeps the project's own; an empty closing part
// leaves no closing lines, only the switch hint.
TEST(TextsFile, KeepsTheProjectsOwnForWhatItLeavesOut) {
    ViewerTexts texts = ProjectTexts();
    std::string fault;
    ASSERT_TRUE(ReadTextsFile("t", "title: ours\n", texts, fault)) << fault;
    EXPECT_EQ(texts.BarTitle, "ours");
    EXPECT_EQ(texts.ClosingLines, ProjectTexts().ClosingLines);
    // Starts afresh, as the first read has put "ours" in the title and the second must be seen to
    // leave the title alone.
    texts = ProjectTexts();
    ASSERT_TRUE(ReadTextsFile("t", "closing:\n", texts, fault)) << fault;
    EXPECT_EQ(texts.BarTitle, ProjectTexts().BarTitle);
    EXPECT_TRUE(texts.ClosingLines.empty());
}

// One faulty file and its expected message. Name becomes part of the test's name, so googletest
// needs it unique and made of letters, digits or underscores.
struct BadTexts {
    const char* Name;
    std::string Contents;
    std::string Fault;
};

class BadTextsFile : public testing::TestWithParam<BadTexts> {};

// Each fault names the file, the line (and the column where it is one
// character) and what is wrong, and the texts stay as they were.
TEST_P(BadTextsFile, NamesTheFileTheLineAndTheFault) {
    ViewerTexts texts = ProjectTexts();
    std::string fault;
    EXPECT_FALSE(ReadTextsFile("own.txt", GetParam().Contents, texts, fault));
    EXPECT_EQ(fault, GetParam().Fault);
    // Matters most where a good title precedes the fault, as in NoCodePage437Form: its "ok" must
    // not reach the texts.
    EXPECT_EQ(texts.BarTitle, ProjectTexts().BarTitle);
    EXPECT_EQ(texts.ClosingLines, ProjectTexts().ClosingLines);
}

// No line made here is empty, so the dropping of empty lines at the end cannot lower the count.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadTextsFile,
    testing::Values(
        BadTexts{"NoCodePage437Form", "title: ok\nclosing:\nprice 5 \xE2\x82\xAC\n",
                 "own.txt:3:9: character U+20AC has no code page 437 form"},
        BadTexts{"NoCodePage437FormInTheTitle", "title: \xE2\x82\xAC\n",
                 "own.txt:1:8: character U+20AC has no code page 437 form"},
        BadTexts{"NotUtf8", "closing:\nab\xC3(\n", "own.txt:2:3: not UTF-8"},
        BadTexts{"ControlCharacter", "closing:\na\tb\n", "own.txt:2:2: control character U+0009 (tabs are not cells)"},
        BadTexts{"LiteralAt", "closing:\nmail me@example.org\n",
                 "own.txt:2:8: \"@\" starts a colour code, @X with a background digit 0-9 and a foreground digit 0-9 "
                 "or A-F (the viewer cannot draw an @ itself)"},
        BadTexts{"CodeCutShort", "title: ab@X0\n",
                 "own.txt:1:10: \"@\" starts a colour code, @X with a background digit 0-9 and a foreground digit 0-9 "
                 "or A-F (the viewer cannot draw an @ itself)"},
        BadTexts{"TitleTooWide", "title: @X07" + std::string(37, 't') + "\n",
                 "own.txt:1: the bar title is 37 cells wide; the bar's 79 cells leave 36 for it beside the frame, "
                 "one line character and the key legend"},
        BadTexts{"TitleTooManyBytes", "title: " + std::string(10, 't') + [] {
                     // Thirty codes add 120 bytes but no cells, so this title is 10 cells wide and
                     // can fail by its bytes alone. The row would take 7 bytes up to the title,
                     // 130 for it, 5 for its closing bracket, 27 line characters and 94 for the
                     // legend: 263.
                     std::string codes;
                     for (int i = 0; i < 30; ++i) codes += "@X07";
                     return codes;
                 }() + "\n",
                 "own.txt:1: the bar title takes 130 bytes with its colour codes; with the frame and the key legend "
                 "the bar's row would take 263, more than the 255 the viewer draws"},
        BadTexts{"ClosingLineTooWide", "closing:\nfine\n" + std::string(80, 'w') + "\n",
                 "own.txt:3: the closing line is 80 cells wide; a row holds 79"},
        BadTexts{"TooManyClosingLines", "title: t\nclosing:\n" + Lines(21),
                 "own.txt:23: closing line 21 of 21; the closing screen holds 20 above the switch hint, so that the "
                 "shell's prompt keeps them all on the screen"},
        BadTexts{"UnknownLine", "# ours\nname: x\n", "own.txt:2: expected \"title: TEXT\", \"closing:\" or a comment (#)"},
        BadTexts{"SecondTitle", "title: a\ntitle: b\n", "own.txt:2: a second title"}),
    [](const testing::TestParamInfo<BadTexts>& info) { return info.param.Name; });

}  // namespace
