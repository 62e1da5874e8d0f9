#include "platform/console.h"

#include "platform/bios.h"
#include "platform/break_hold.h"
#include "platform/machine.h"
#include "platform/program_state.h"


namespace {

constexpr uint8_t ScreenColumns = 80;
constexpr uint8_t ScreenRows = 25;
constexpr uint8_t TextMode3 = 0x03;
constexpr uint8_t CharacterHeight = 16;
// What VideoGetMode reports in AL beside the mode number (bit 7: the last
// mode set kept text memory) is masked off.
constexpr uint8_t ModeNumberMask = 0x7F;

// Calls the video BIOS with AX (the function in AH) and the other registers
// given; returns what it leaves in AX.
uint16_t Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers registers = {ax, bx, cx, dx, 0};
    VideoBios(registers);
    return registers.Ax;
}

// True when the screen is what the viewer draws for, as the BIOS keeps it
// in its data area and reports it: text mode 3 with 80 columns, and 25 rows
// of the 16-line font. A BIOS without font information leaves CX at 0.
bool ScreenIs80x25ColourText() {
    uint16_t mode = Video(VideoGetMode);
    if ((mode & ModeNumberMask) != TextMode3 || (mode >> 8) != ScreenColumns) {
        return false;
    }
    Registers font = {VideoCharacterGenerator | FontInformation, 0, 0, 0, 0};
    VideoBios(font);
    return font.Cx == CharacterHeight && static_cast<uint8_t>(font.Dx) == ScreenRows - 1;
}

}  // namespace

void StartConsole() {
    if (!ScreenIs80x25ColourText()) {
        Video(VideoSetMode | TextMode3);
    }
    Program.NormalAttribute = static_cast<uint8_t>((Video(VideoReadCell) >> 8) & 0x7F);
    Program.CurrentAttribute = Program.NormalAttribute;
}

void ClearScreen() {
    Video(VideoScrollUp, static_cast<uint16_t>(Program.CurrentAttribute << 8), 0x0000,
          static_cast<uint16_t>(((ScreenRows - 1) << 8) | (ScreenColumns - 1)));
    PlaceCursor(1, 1);
}

void SetTextMode3() {
    Video(VideoSetMode | TextMode3);
    Program.CurrentAttribute = Program.NormalAttribute;
}

void PlaceCursor(uint8_t column, uint8_t row) {
    Video(VideoSetCursorPosition, 0, 0, static_cast<uint16_t>(((row - 1) << 8) | (column - 1)));
}

void Delay(uint16_t milliseconds) {
    uint32_t microseconds = static_cast<uint32_t>(milliseconds) * 1000;
    Registers registers = {SystemWait, 0, static_cast<uint16_t>(microseconds >> 16),
                           static_cast<uint16_t>(microseconds), 0};
    SystemBios(registers);
}

bool KeyPressed() {
    Registers registers = {KeyboardCheckKey, 0, 0, 0, 0};
    KeyboardBios(registers);
    return !(registers.Flags & ZeroFlag);
}

uint16_t ReadKey() {
    Registers registers = {KeyboardReadKey, 0, 0, 0, 0};
    KeyboardBios(registers);
    return registers.Ax;
}

void BreakCheckOff() {
    HoldBreak();
}

void ExitProgram(uint8_t code) {
    GiveBackBreak();
    ExitToDos(code);
}
