/*
 * Checks the export of a 2 x 2 grid, once with bit 7 as blink and once as a bright background.
 */
#include "host/compiler/terminal_export.h"

#include <gtest/gtest.h>

namespace {

CellGrid TwoCellRows() {
    CellGrid cells(2);
    cells.Set(0, 0, Cell{0xDB, 0x1E});  // █ yellow on blue
    cells.Set(0, 1, Cell{'x', 0x1E});
    cells.Set(1, 0, Cell{0x01, 0xC7});  // ☺ grey on red, bit 7 set
    cells.Set(1, 1, Cell{0x00, 0x07});  // 00h shows as a blank
    return cells;
}

TEST(TerminalExport, ColoursEachRunInTheVgaColoursAndResetsAtEveryLineEnd) {
    // Both cells of the first row have 1Eh, so one sequence serves them; in the second, C7h gives
    // blink and background 4, which is 170;0;0.
    EXPECT_EQ(EncodeTerminalText(TwoCellRows(), false),
              "\x1B[0;38;2;255;255;85;48;2;0;0;170m\xE2\x96\x88x\x1B[0m\n"
              "\x1B[0;5;38;2;170;170;170;48;2;170;0;0m\xE2\x98\xBA"
              "\x1B[0;38;2;170;170;170;48;2;0;0;0m \x1B[0m\n");
}

TEST(TerminalExport, IceColoursGiveTheBrightBackgroundInsteadOfBlink) {
    const std::string text = EncodeTerminalText(TwoCellRows(), true);
    // Here C7h >> 4 is 12, hence 255;85;85.
    EXPECT_NE(text.find("\x1B[0;38;2;170;170;170;48;2;255;85;85m\xE2\x98\xBA"), std::string::npos) << text;
    EXPECT_EQ(text.find("\x1B[0;5"), std::string::npos);
}

}  // namespace
