#include "platform/console.h"

#include "platform/break_hold.h"
#include "platform/program_state.h"
#include "platform/vga.h"
#include "platform/video_bios.h"

namespace {

constexpr uint8_t ScreenRows = 25;
constexpr uint8_t CharacterHeight = 16;
// What VideoModeAndColumns reports beside the mode number (bit 7: the last
// mode set kept text memory) is masked off.
constexpr uint8_t ModeNumberMask = 0x7F;

// True when the screen is what the viewer draws for, as the BIOS keeps it
// in its data area and reports it: text mode 3 with 80 columns, and 25 rows
// of the 16-line font. A BIOS without font information reports a height
// of 0.
bool ScreenIs80x25ColourText() {
    uint16_t mode = VideoModeAndColumns();
    if ((mode & ModeNumberMask) != TextMode3 || (mode >> 8) != RowCells) {
        return false;
    }
    uint16_t height;
    uint8_t lastRow;
    ReadFontInformation(height, lastRow);
    return height == CharacterHeight && lastRow == ScreenRows - 1;
}

}  // namespace

void StartConsole() {
    if (!ScreenIs80x25ColourText()) {
        SetVideoMode(TextMode3);
    }
    Program.NormalAttribute = static_cast<uint8_t>((CellUnderCursor() >> 8) & 0x7F);
    Program.CurrentAttribute = Program.NormalAttribute;
}

void ClearScreen() {
    BlankWindow(Program.CurrentAttribute, 0, 0, ScreenRows - 1, RowCells - 1);
    PlaceCursor(1, 1);
}

void SetTextMode3() {
    SetVideoMode(TextMode3);
    Program.CurrentAttribute = Program.NormalAttribute;
}

void PlaceCursor(uint8_t column, uint8_t row) {
    SetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

void BreakCheckOff() {
    HoldBreak();
}

void ExitProgram(uint8_t code) {
    GiveBackBreak();
    ExitToDos(code);
}
