/*
 * Feeds short byte strings to the ANSI reader and compares the cells, notes and faults that come
 * back with values written out in tables. A parameterised test takes one entry, draws it into an
 * empty CellGrid and leaves the comparison to ExpectDrawing. A second table sends whole files
 * through ImportDocument instead, which also covers the SAUCE record and the choice of what LF
 * means. The remaining tests take input that is passed over with a note, and input that is refused
 * with a byte offset.
 */
#include "host/compiler/ansi_art.h"

#include <gtest/gtest.h>

#include "host/compiler/compiler_test_support.h"
#include "host/compiler/document_format.h"

#include <string>
#include <vector>

namespace {

using AnsiCase = DrawingCase;

class AnsiSequences : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiSequences, DrawTheCellsThatAnsiSysDraws) {
    const AnsiCase& c = GetParam();
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    // The LineFeed argument stays at its default, Down, so in this table LF keeps the column.
    ASSERT_TRUE(ReadAnsiArt(c.Input, cells, notes, fault)) << fault.What;
    // This holds for the empty input too: no rows, but still 80 columns.
    EXPECT_EQ(cells.Width(), 80);
    ExpectDrawing(cells, c);
}

const std::string Esc = "\x1B[";
// Fills a row exactly, so that whatever follows it shows what happens at column 80.
const std::string Full(80, 'a');

// Expected attributes hold the background in the high digit. "1;31;44m" gives red (4) made bright
// (0Ch) on blue (1), 1Ch; reversing swaps 4 and 1 but leaves the 8 in front, 49h. After 30 line
// feeds the cursor is on row 30 from 0 and the 25-row screen begins at row 6, which is where 1;1H
// goes. The literal "ab\x1A" "cd" is in two pieces because c and d are hex digits and would
// otherwise be read into the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiSequences,
    testing::Values(
        AnsiCase{"PlainCharacters", "AB", 1, {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}, {0, 2, ' ', 0x07}}},
        AnsiCase{"NothingIsNoRows", "", 0, {}},
        // Colours: ANSI red (1) is the VGA's 4, ANSI yellow (3) the VGA's brown (6).
        AnsiCase{"BrightForegroundInVgaOrder", Esc + "1;31mX", 1, {{0, 0, 'X', 0x0C}}},
        AnsiCase{"BackgroundInVgaOrder", Esc + "44;33mX", 1, {{0, 0, 'X', 0x16}}},
        AnsiCase{"ResetAfterBright", Esc + "1;37;41mA" + Esc + "0mB", 1, {{0, 0, 'A', 0x4F}, {0, 1, 'B', 0x07}}},
        AnsiCase{"EmptyParametersReset", Esc + "1;32m" + Esc + "mX", 1, {{0, 0, 'X', 0x07}}},
        AnsiCase{"DefaultColours", Esc + "32;46mA" + Esc + "39mB" + Esc + "49mC", 1,
                 {{0, 0, 'A', 0x32}, {0, 1, 'B', 0x37}, {0, 2, 'C', 0x07}}},
        AnsiCase{"BrightStaysThroughColourChanges", Esc + "1m" + Esc + "34mX", 1, {{0, 0, 'X', 0x09}}},
        AnsiCase{"BlinkSetsBit7", Esc + "5;44mX", 1, {{0, 0, 'X', 0x97}}},
        AnsiCase{"ReverseSwapsTheColoursNotTheBrightness", Esc + "1;31;44m" + Esc + "7mX" + Esc + "32mY", 1,
                 {{0, 0, 'X', 0x49}, {0, 1, 'Y', 0x29}}},
        // Column 80 and the wrap.
        AnsiCase{"CharacterInColumn80Wraps", Full + "b", 2, {{0, 79, 'a', 0x07}, {1, 0, 'b', 0x07}}},
        AnsiCase{"LineEndAfterAFullRowLeavesABlankRow", Full + "\r\nb", 3,
                 {{1, 0, ' ', 0x07}, {2, 0, 'b', 0x07}}},
        AnsiCase{"WrapOffOverwritesColumn80", Esc + "=7l" + Full + "bc", 1,
                 {{0, 78, 'a', 0x07}, {0, 79, 'c', 0x07}}},
        AnsiCase{"WrapBackOn", Esc + "?7l" + Esc + "?7h" + Full + "b", 2, {{1, 0, 'b', 0x07}}},
        // Control characters.
        AnsiCase{"LineFeedKeepsTheColumn", "ab\ncd", 2, {{1, 2, 'c', 0x07}, {1, 0, ' ', 0x07}}},
        AnsiCase{"CarriageReturnOverwrites", "abc\rX", 1, {{0, 0, 'X', 0x07}, {0, 1, 'b', 0x07}}},
        AnsiCase{"TabDrawsBlanksToTheNextStop", Esc + "44ma\tb", 1,
                 {{0, 3, ' ', 0x17}, {0, 7, ' ', 0x17}, {0, 8, 'b', 0x17}}},
        AnsiCase{"TabFromColumn80Wraps", std::string(79, '.') + "\tb", 2, {{0, 79, ' ', 0x07}, {1, 0, 'b', 0x07}}},
        AnsiCase{"BackspaceAndBell", "ab\bX\x07Y", 1, {{0, 1, 'X', 0x07}, {0, 2, 'Y', 0x07}}},
        AnsiCase{"OtherControlCodesAreDrawn", "\x01\x0E\x7F", 1,
                 {{0, 0, '\x01', 0x07}, {0, 1, '\x0E', 0x07}, {0, 2, '\x7F', 0x07}}},
        AnsiCase{"EndOfFileByteEndsTheDrawing", "ab\x1A" "cd", 1, {{0, 1, 'b', 0x07}, {0, 2, ' ', 0x07}}},
        AnsiCase{"FinalLineEndAddsNoRow", "a\r\n", 1, {}},
        // Cursor moves, kept on the 80 x 25 screen.
        AnsiCase{"ForwardStopsAtColumn80", Esc + "200Cxy", 2, {{0, 79, 'x', 0x07}, {1, 0, 'y', 0x07}}},
        AnsiCase{"ForwardWithoutANumberMovesOne", "a" + Esc + "Cb" + Esc + "0Cc", 1,
                 {{0, 2, 'b', 0x07}, {0, 4, 'c', 0x07}}},
        AnsiCase{"BackStopsAtColumn1", "abc" + Esc + "10DX", 1, {{0, 0, 'X', 0x07}, {0, 1, 'b', 0x07}}},
        AnsiCase{"UpStopsAtTheTop", "\n\n" + Esc + "5AX", 1, {{0, 0, 'X', 0x07}}},
        AnsiCase{"DownStopsAtTheBottomRow", Esc + "40BX", 25, {{24, 0, 'X', 0x07}}},
        AnsiCase{"PositionFromOne", Esc + "3;5HX" + Esc + "HY" + Esc + ";7fZ", 3,
                 {{2, 4, 'X', 0x07}, {0, 0, 'Y', 0x07}, {0, 6, 'Z', 0x07}}},
        AnsiCase{"PositionPastTheEdgesStopsThere", Esc + "30;100HX", 25, {{24, 79, 'X', 0x07}}},
        AnsiCase{"PositionIsOnTheScreenAfterScrolling", std::string(30, '\n') + Esc + "1;1HX", 7,
                 {{6, 0, 'X', 0x07}}},
        AnsiCase{"DownStopsAtTheBottomOfTheScrolledScreen", std::string(30, '\n') + Esc + "99BX", 31,
                 {{30, 0, 'X', 0x07}}},
        AnsiCase{"SaveAndRestore", "ab" + Esc + "s" + Esc + "5;5HX" + Esc + "uY", 5,
                 {{0, 2, 'Y', 0x07}, {4, 4, 'X', 0x07}}},
        // Erasing, in the current attribute.
        AnsiCase{"ClearScreenInColour", "q" + Esc + "44m" + Esc + "2JX", 25,
                 {{0, 0, 'X', 0x17}, {0, 1, ' ', 0x17}, {24, 79, ' ', 0x17}}},
        AnsiCase{"ClearScreenInPlainAddsNoRows", "q\r\nq" + Esc + "2JX", 2,
                 {{0, 0, 'X', 0x07}, {1, 0, ' ', 0x07}}},
        AnsiCase{"EraseToTheEndOfTheRow", "abcdef" + Esc + "3D" + Esc + "41m" + Esc + "K", 1,
                 {{0, 2, 'c', 0x07}, {0, 3, ' ', 0x47}, {0, 79, ' ', 0x47}}},
        // Passed over.
        AnsiCase{"UnknownSequencesAreNotDrawn", Esc + "0;255;0;0tX" + Esc + "4mY", 1,
                 {{0, 0, 'X', 0x07}, {0, 1, 'Y', 0x07}}}),
    [](const testing::TestParamInfo<AnsiCase>& info) { return info.param.Name; });

// Whole files, read as the tool reads them: the SAUCE record and its
// comments are not drawn, nor anything after the end-of-file byte.
class AnsiFiles : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiFiles, DrawOnlyTheArt) {
    const AnsiCase& c = GetParam();
    ImportedDocument document;
    ImportFault fault;
    // ImportDocument picks the meaning of LF from the bytes, so the same "ab\ncd" can come out
    // differently here and in the table above.
    ASSERT_TRUE(ImportDocument(c.Input, DocumentFormat::Ansi, document, fault)) << fault.What;
    ExpectDrawing(document.Cells, c);
}

// Takes the list by value and moves it into the record, so callers can pass a braced list.
SauceRecord Commented(std::vector<std::string> comments) {
    SauceRecord record = AnsiSauce(80);
    record.Comments = std::move(comments);
    return record;
}

// In "ab\ncd\r\n" the one CR near the end also decides how the earlier LF is read, and c lands in
// column 2 from 0; without it c lands in column 0. A CR behind the 1Ah byte has no such effect.
// The first entry also shows that cells no character reached stay 07h, though the colour set is
// 0Bh.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiFiles,
    testing::Values(
        AnsiCase{"SauceWithoutComments", WithSauce(Esc + "1;36mhi\r\n", AnsiSauce(80)), 1,
                 {{0, 0, 'h', 0x0B}, {0, 1, 'i', 0x0B}, {0, 2, ' ', 0x07}}},
        AnsiCase{"SauceWithComments", WithSauce("hi\r\n", Commented({"one", "two"})), 1,
                 {{0, 1, 'i', 0x07}, {0, 2, ' ', 0x07}}},
        AnsiCase{"SauceWithoutEndOfFileByte", "hi" + EncodeSauce(AnsiSauce(80)), 1,
                 {{0, 1, 'i', 0x07}, {0, 2, ' ', 0x07}}},
        AnsiCase{"EndOfFileByteInTheMiddle", WithSauce("shown\r\n\x1Ahidden\r\nhidden", AnsiSauce(80)), 1,
                 {{0, 4, 'n', 0x07}, {1, 0, ' ', 0x07}}},
        // Lines that end in LF alone: read as new lines only where no CR is drawn at all.
        AnsiCase{"LfWithoutAnyCrIsANewLine", "ab\ncd\n\n", 2, {{1, 0, 'c', 0x07}, {1, 2, ' ', 0x07}}},
        AnsiCase{"OneCrKeepsLfAsAnsiSysReadsIt", "ab\ncd\r\n", 2, {{1, 0, ' ', 0x07}, {1, 2, 'c', 0x07}}},
        AnsiCase{"CrAfterTheEndOfFileByteIsNotDrawn", "ab\ncd\x1A\r\n", 2, {{1, 0, 'c', 0x07}}}),
    [](const testing::TestParamInfo<AnsiCase>& info) { return info.param.Name; });

TEST(AnsiArt, NotesEachKindOfSequencePassedOver) {
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    // The first sequence starts at byte 2 and takes 8 bytes, so ESC[4m starts at byte 10. The two
    // that end in t share one note although their parameters differ; an SGR is noted by its
    // number.
    const std::string input = "ab" + Esc + "1;2;3t" + Esc + "4m" + Esc + "5t";
    ASSERT_TRUE(ReadAnsiArt(input, cells, notes, fault));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "passed over ESC[...t: 2 times, first at byte 2");
    EXPECT_EQ(notes[1], "passed over SGR 4: 1 time, first at byte 10");
}

struct AnsiFaultCase {
    const char* Name;
    std::string Input;
    // Counted from 0. A sequence cut short is reported at its ESC, an unexpected byte at that byte
    // itself.
    size_t Offset;
    // A part of the message, not the whole of it.
    const char* Says;
};

// gtest prints a failing parameter with this operator; without it the struct would be shown as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const AnsiFaultCase& c) { return out << c.Name; }

class AnsiFaults : public testing::TestWithParam<AnsiFaultCase> {};

TEST_P(AnsiFaults, NameTheByteAndWhatWasExpected) {
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    ASSERT_FALSE(ReadAnsiArt(GetParam().Input, cells, notes, fault));
    // A refused file must leave no half-drawn rows in the grid.
    EXPECT_EQ(cells.Rows(), 0);
    EXPECT_EQ(fault.Offset, GetParam().Offset);
    EXPECT_NE(fault.What.find(GetParam().Says), std::string::npos) << fault.What;
}

// In ControlCodeInsideASequence the a is byte 0, ESC 1, the bracket 2 and the digit 3, so the 0Dh
// is byte 4, while the message also names byte 1 as the start. The names given to gtest must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Malformed, AnsiFaults,
    testing::Values(
        AnsiFaultCase{"SequenceCutOffByTheEnd", "ab" + Esc + "1;3", 2, "cut off by the end of the file"},
        AnsiFaultCase{"SequenceCutOffByEndOfFileByte", "ab" + Esc + "1\x1A", 2, "cut off"},
        AnsiFaultCase{"EscapeAtTheEnd", "ab\x1B", 2, "cut off"},
        AnsiFaultCase{"EscapeWithoutBracket", "ab\x1B(B", 3, "expected [ after ESC (1Bh), found 28h"},
        AnsiFaultCase{"ControlCodeInsideASequence", "a" + Esc + "1\x0Dm", 4,
                      "in the escape sequence from byte 1: expected a digit, ; or a final letter, found 0Dh"}),
    [](const testing::TestParamInfo<AnsiFaultCase>& info) { return info.param.Name; });

}  // namespace
