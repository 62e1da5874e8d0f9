#include "decoration/closing_screen.h"

#include <gtest/gtest.h>

#include "platform/carried_block.h"

#include <string>
#include <vector>

#include "document/viewport.h"
#include "platform/console.h"
#include "platform/crtc.h"
#include "platform/sim/monitor.h"
#include "tests/support/sim_test_support.h"

namespace {

// Where the cursor stood and where the display started when one cell was
// drawn.
struct Draw {
    uint8_t Column, Row;
    uint16_t DisplayStart;
};

// The closing screen on a machine left as the status bar's slide-out leaves
// it: display on the document page, split below the screen, the cursor
// somewhere on it.
struct ClosingMachine : testing::Test {
    SimulatedPc Pc;
    std::vector<Draw> Draws;
    void SetUp() override {
        SetActivePc(&Pc);
        LoadProgram(Pc);
        TakeCarriedBlock();
        Program.NormalAttribute = 0x07;
        Program.CurrentAttribute = 0x4E;
        for (uint16_t offset = 0; offset < TextMemoryBytes; offset += 2) {
            Pc.SetCell(offset, 'd', 0x1B);
        }
        Pc.SetCursor(30, 20);
        SetDisplayStart(DocumentPageStart);
        Pc.WatchTextMoves([this](uint16_t, const uint8_t*, uint16_t) {
            Draws.push_back({Pc.CursorColumn(), Pc.CursorRow(), Pc.DisplayStart()});
        });
        ShowClosingScreen();
        SetActivePc(nullptr);
    }
};

TEST_F(ClosingMachine, FiveTextsInTheirAttributes) {
    DisplaySnapshot display = Pc.Display();
    struct Span {
        int Row;
        int First;
        const char* Cells;
        uint8_t Attribute;
    };
    const Span spans[] = {
        {1, 1, "tolvanmere-sounds nfo reader", 0x07},
        {3, 1, "code", 0x08}, {3, 5, ": ", 0x07}, {3, 7, "qim", 0x03},
        {4, 1, "gfx", 0x08}, {4, 4, " : ", 0x07}, {4, 7, "marrowfen", 0x03},
        {5, 1, "text", 0x08}, {5, 5, ": ", 0x07}, {5, 7, "plimb", 0x03}, {5, 12, " ", 0x07},
        {5, 13, "/", 0x0B}, {5, 14, " ", 0x07}, {5, 15, "kestrelmoss", 0x03},
        {7, 1, "Tolv_Nfo.Exe /TOLV if running a 4dos-box under W95", 0x07}};
    std::vector<std::string> rows(26, std::string(80, ' '));
    for (const Span& span : spans) {
        std::string cells = span.Cells;
        for (size_t i = 0; i < cells.size(); ++i) {
            int column = span.First + static_cast<int>(i);
            rows[span.Row][column - 1] = cells[i];
            EXPECT_EQ(AttributeAt(display, (span.Row - 1) * 160, column), span.Attribute)
                << "row " << span.Row << " column " << column;
        }
    }
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(RowText(display, (row - 1) * 160), rows[row]) << "row " << row;
    }
    EXPECT_EQ(Program.CurrentAttribute, 0x07);
}

// The mode set takes the document view away in one go: display start and
// split back to the mode's values, no cell of the old screen left anywhere.
TEST_F(ClosingMachine, DocumentViewIsGoneAfterTheModeSet) {
    EXPECT_EQ(Pc.DisplayStart(), 0);
    EXPECT_EQ(Pc.LineCompare(), 0x3FF);
    for (size_t i = 0; i < TextMemoryBytes; i += 2) {
        ASSERT_NE(Pc.TextMemory()[i + 1], 0x1B) << "offset " << i;
    }
    ScanLineMap map = MapScanLines(Pc.Display().Crtc);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(WholeRowOffset(map, row), (row - 1) * 160);
    }
}

// The texts do not move the cursor: it stands at column 1, row 1 while
// each of their cells is drawn, after the mode set has taken the document
// view away, and goes to row 9 only at the end.
TEST_F(ClosingMachine, CursorHomeWhileDrawingThenRowNine) {
    ASSERT_FALSE(Draws.empty());
    for (size_t i = 0; i < Draws.size(); ++i) {
        EXPECT_EQ(Draws[i].Column, 1) << "cell " << i;
        EXPECT_EQ(Draws[i].Row, 1) << "cell " << i;
        EXPECT_EQ(Draws[i].DisplayStart, 0) << "cell " << i << " drawn after the mode set";
    }
    EXPECT_EQ(Pc.CursorColumn(), 1);
    EXPECT_EQ(Pc.CursorRow(), 9);
}

// The switch hint names the program as it was started: the file name of
// the path DOS put after the environment block, each part with a capital
// first letter; the words of the project's own where DOS put no path.
TEST(ClosingScreen, TheHintNamesTheProgramAsItWasStarted) {
    struct Case {
        const char* Path;
        const char* Hint;
    };
    for (const Case& c : {Case{"C:\\TOLV_NFO.EXE", "Tolv_Nfo.Exe /TOLV if running a 4dos-box under W95"},
                          Case{"C:\\ART\\OURS.EXE", "Ours.Exe /TOLV if running a 4dos-box under W95"},
                          Case{"D:ours.exe", "Ours.Exe /TOLV if running a 4dos-box under W95"},
                          Case{"C:\\GROUP_9.EXE", "Group_9.Exe /TOLV if running a 4dos-box under W95"},
                          Case{"", "Tolv_Nfo.Exe /TOLV if running a 4dos-box under W95"},
                          Case{"C:\\A_FOLDER.ETC\\", "Tolv_Nfo.Exe /TOLV if running a 4dos-box under W95"}}) {
        SimulatedPc pc;
        pc.SetProgramPath(c.Path);
        SetActivePc(&pc);
        LoadProgram(pc);
        TakeCarriedBlock();
        ShowClosingScreen();
        SetActivePc(nullptr);
        std::string row = RowText(pc.Display(), 6 * 160);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(row, c.Hint) << c.Path;
    }
}

}  // namespace
