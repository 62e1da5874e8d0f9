#include "decoration/closing_screen.h"

#include <gtest/gtest.h>

#include "control/carried_block.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/sim/monitor.h"
#include "tests/support/sim_test_support.h"

namespace {

// The closing screen on a machine left as the status bar's slide-out leaves
// it: display on the document page, split below the screen.
struct ClosingMachine : testing::Test {
    SimulatedPc Pc;
    void SetUp() override {
        SetActivePc(&Pc);
        LoadProgram(Pc);
        TakeCarriedBlock();
        NormalAttribute = 0x07;
        CurrentAttribute = 0x4E;
        for (uint16_t offset = 0; offset < TextMemoryBytes; offset += 2) {
            Pc.SetCell(offset, 'd', 0x1B);
        }
        Pc.PortOut(0x3D4, 0x0C);
        Pc.PortOut(0x3D5, 0x08);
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
    EXPECT_EQ(CurrentAttribute, 0x07);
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

// The texts do not move the cursor: it stays home while they are drawn and
// goes to row 9 only at the end.
TEST_F(ClosingMachine, CursorHomeWhileDrawingThenRowNine) {
    std::vector<std::string> order;
    for (const TraceEvent& e : Pc.Trace()) {
        if (e.Kind == TraceKind::Interrupt && e.Number == 0x10) {
            char text[32];
            std::snprintf(text, sizeof text, "int10 %04X %04X", e.Value, e.Dx);
            order.push_back(text);
        } else if (e.Kind == TraceKind::TextMove && (order.empty() || order.back() != "draw")) {
            order.push_back("draw");
        }
    }
    std::vector<std::string> want = {"int10 0600 184F", "int10 0200 0000", "int10 0003 0000",
                                     "int10 0200 0000", "draw", "int10 0200 0800"};
    EXPECT_EQ(order, want);
    EXPECT_EQ(Pc.CursorColumn(), 1);
    EXPECT_EQ(Pc.CursorRow(), 9);
}

}  // namespace
