#include "host/terminal/screen_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "tests/support/case_name.h"
#include "tests/terminal/replay_terminal.h"

namespace {

TextLine TextRow(const std::string& text, uint8_t attribute = 0x07) {
    TextLine line;
    for (int column = 0; column < TextColumns; ++column) {
        line[column] = TextCell{column < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column])
                                                                        : static_cast<uint8_t>(' '),
                                attribute};
    }
    return line;
}

// Rows 1-23 show lines "line N" from `first` on, rows 24 and 25 a bar, all
// light grey on black.
TextScreen Lines(int first) {
    TextScreen screen;
    for (int row = 0; row < 23; ++row) {
        screen[row] = TextRow("line " + std::to_string(first + row));
    }
    screen[23] = TextRow("bar top");
    screen[24] = TextRow("bar bottom");
    return screen;
}

// The document as the viewer shows it: 23 rows from `first`, then a bar.
TextScreen Document(int first) {
    TextScreen screen = Lines(0);
    for (int row = 0; row < 23; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            const uint8_t* cell = DocumentImage + (first + row) * 160 + column * 2;
            screen[row][column] = TextCell{cell[0], cell[1]};
        }
    }
    screen[23] = TextRow("\xDA\xC4\xC4\xC4\xBF", 0x08);
    screen[24] = TextRow("\xC0\xC4(\x1E\x1F)\xC4\xD9", 0x19);
    return screen;
}

// A row-by-row slide of the bar over the document, as during the reveal.
TextScreen Sliding(int first, int barRows) {
    TextScreen screen = Document(first);
    TextScreen bar = Document(0);
    for (int i = 0; i < barRows; ++i) {
        screen[25 - barRows + i] = bar[23 + i];
    }
    return screen;
}

struct DepthCase {
    ColourDepth Depth;
    int Columns, Rows;  // the terminal's size
};

class Painting : public testing::TestWithParam<DepthCase> {};

// Whatever the screens, what the terminal shows after each paint is the
// screen painted: first view, the bar sliding in, row steps both ways, a
// page of row steps, jumps to either end, one changed cell.
TEST_P(Painting, TheTerminalShowsEachScreen) {
    const DepthCase& c = GetParam();
    int originRow = (c.Rows - TextRows) / 2, originColumn = (c.Columns - TextColumns) / 2;
    ScreenPainter painter(c.Depth);
    painter.Reset(originRow, originColumn);
    ReplayTerminal terminal(c.Columns, c.Rows, c.Depth);
    std::vector<TextScreen> screens = {Document(0), Sliding(0, 1), Sliding(0, 2), Document(0), Document(1),
                                       Document(2), Document(1)};
    for (int row = 2; row <= 25; ++row) {
        screens.push_back(Document(row));
    }
    screens.push_back(Document(DocumentImageBytes / 160 - 23));
    screens.push_back(Document(0));
    TextScreen changed = Document(0);
    changed[10][40] = TextCell{'*', 0x4E};
    screens.push_back(changed);
    // Two changes on one row, the first ending in blanks that are erased.
    changed[5] = TextRow(std::string(80, 'z'));
    screens.push_back(changed);
    changed[5] = TextRow("ab        zzzzzzzzzzQ" + std::string(59, 'z'));
    screens.push_back(changed);
    for (size_t i = 0; i < screens.size(); ++i) {
        std::string bytes, error, difference;
        painter.Paint(screens[i], bytes);
        ASSERT_TRUE(terminal.Feed(bytes, error)) << "screen " << i << " " << error;
        ASSERT_TRUE(terminal.Shows(screens[i], originRow, originColumn, difference))
            << "screen " << i << ": " << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, Painting,
                         testing::Values(DepthCase{ColourDepth::Direct, 80, 25},
                                         DepthCase{ColourDepth::Indexed256, 80, 25},
                                         DepthCase{ColourDepth::Basic16, 80, 25},
                                         DepthCase{ColourDepth::Direct, 100, 30}),
                         [](const testing::TestParamInfo<DepthCase>& info) {
                             return CaseName(ColourDepthName(info.param.Depth)) + "_" +
                                    std::to_string(info.param.Columns) + "x" + std::to_string(info.param.Rows);
                         });

// The bytes of a row step: the rows that stay are moved by scrolling the
// document rows' region (set once), and only the row coming in is drawn.
TEST(RowStep, ScrollsTheRegionAndDrawsTheNewRow) {
    ScreenPainter painter(ColourDepth::Direct);
    painter.Reset(0, 0);
    std::string bytes;
    painter.Paint(Lines(1), bytes);
    struct Step {
        int First;
        const char* Bytes;
    };
    for (Step step : {Step{2, "\x1b[1;23r\x1b[23H\nline 24\x1b[73X"}, Step{3, "\r\nline 25\x1b[73X"},
                      Step{2, "\x1b[H\x1bMline 2\x1b[74X"}}) {
        bytes.clear();
        painter.Paint(Lines(step.First), bytes);
        EXPECT_EQ(bytes, step.Bytes) << "to line " << step.First;
    }
}

TEST(Repaint, AnUnchangedScreenCostsNothing) {
    ScreenPainter painter(ColourDepth::Indexed256);
    painter.Reset(0, 0);
    std::string bytes;
    painter.Paint(Document(5), bytes);
    bytes.clear();
    painter.Paint(Document(5), bytes);
    EXPECT_EQ(bytes, "");
}

// A changed cell is drawn where it is, in its colours, and nothing else.
TEST(Repaint, OneChangedCellIsThatCell) {
    ScreenPainter painter(ColourDepth::Basic16);
    painter.Reset(0, 0);
    std::string bytes;
    painter.Paint(Lines(1), bytes);
    TextScreen changed = Lines(1);
    changed[4][10] = TextCell{'#', 0x1E};
    bytes.clear();
    painter.Paint(changed, bytes);
    EXPECT_EQ(bytes, "\x1b[5;11H\x1b[93;44m#");
}

// With blink switched off, bit 7 of a cell's attribute is a bright
// background; with it on, the cell shows its dark background.
TEST(Repaint, BrightBackgroundWhereBlinkIsOff) {
    ScreenPainter painter(ColourDepth::Basic16);
    painter.Reset(0, 0);
    std::string bytes;
    painter.Paint(Lines(1), bytes);
    TextScreen changed = Lines(1);
    changed[4][10] = TextCell{'#', 0xCE};
    bytes.clear();
    painter.Paint(changed, bytes);
    EXPECT_EQ(bytes, "\x1b[5;11H\x1b[93;41m#");
    changed[4][10].BrightBackground = true;
    bytes.clear();
    painter.Paint(changed, bytes);
    EXPECT_EQ(bytes, "\x1b[5;11H\x1b[101m#");
}

// A blank cell needs only its background, a full block only its
// foreground: neither sets the other.
TEST(Repaint, ColoursOnlyWhereTheyShow) {
    ScreenPainter painter(ColourDepth::Basic16);
    painter.Reset(0, 0);
    TextScreen screen = Lines(0);
    for (int column = 0; column < TextColumns; ++column) {
        screen[0][column] = TextCell{' ', static_cast<uint8_t>(0x10 | (column % 16))};
        screen[1][column] = TextCell{0xDB, static_cast<uint8_t>(0x0C | ((column % 8) << 4))};
    }
    std::string bytes;
    painter.Paint(screen, bytes);
    size_t secondRow = bytes.find("\x1b[2H");
    size_t thirdRow = bytes.find("\x1b[3H");
    ASSERT_NE(thirdRow, std::string::npos);
    EXPECT_EQ(bytes.substr(0, secondRow), "\x1b[0m\x1b[2J\x1b[H\x1b[44m\x1b[80X");
    std::string blocks;
    for (int column = 0; column < TextColumns; ++column) {
        blocks += "\xE2\x96\x88";
    }
    EXPECT_EQ(bytes.substr(secondRow, thirdRow - secondRow), "\x1b[2H\x1b[91m" + blocks);
}

struct GapCase {
    int Blanks;
    bool Erased;
};

class BlankRuns : public testing::TestWithParam<GapCase> {};

// A run of blanks between text is erased and stepped over only when that
// is shorter than writing it.
TEST_P(BlankRuns, ErasedWhenShorter) {
    ScreenPainter painter(ColourDepth::Direct);
    painter.Reset(0, 0);
    std::string bytes;
    TextScreen before = Lines(0);
    before[2] = TextRow(std::string(80, 'z'));
    painter.Paint(before, bytes);
    TextScreen screen = before;
    screen[2] = TextRow("x" + std::string(static_cast<size_t>(GetParam().Blanks), ' ') + "y" + std::string(70, 'z'));
    bytes.clear();
    painter.Paint(screen, bytes);
    std::string run = std::to_string(GetParam().Blanks);
    std::string erased = "x\x1b[" + run + "X\x1b[" + run + "Cy";
    std::string written = "x" + std::string(static_cast<size_t>(GetParam().Blanks), ' ') + "y";
    EXPECT_NE(bytes.find(GetParam().Erased ? erased : written), std::string::npos) << bytes;
}

INSTANTIATE_TEST_SUITE_P(Lengths, BlankRuns,
                         testing::Values(GapCase{2, false}, GapCase{8, false}, GapCase{9, true},
                                         GapCase{40, true}),
                         [](const testing::TestParamInfo<GapCase>& info) {
                             return std::to_string(info.param.Blanks) + "Blanks";
                         });

}  // namespace
