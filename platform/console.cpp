#include "platform/console.h"

#include "platform/break_hold.h"
#include "platform/machine.h"

uint8_t CurrentAttribute;
uint8_t NormalAttribute;

namespace {

constexpr uint8_t ScreenColumns = 80;
constexpr uint8_t ScreenRows = 25;
constexpr uint8_t TextMode3 = 0x03;
constexpr uint8_t CharacterHeight = 16;
// Bit 7 of the mode the BIOS reports: its last mode set kept text memory.
constexpr uint8_t ModeNumberMask = 0x7F;
constexpr uint16_t VideoGetMode = 0x0F00;
constexpr uint16_t VideoGetFontInformation = 0x1130;

// Calls the video BIOS with AH = function and the other registers given.
uint16_t Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers registers = {ax, bx, cx, dx, 0};
    VideoBios(registers);
    return registers.Ax;
}

// True when the screen is what the viewer draws for, as the BIOS keeps it
// in its data area: text mode 3 with 80 columns (function 0Fh reports the
// mode in AL and the columns in AH) and 25 rows of the 16-line font
// (function 1130h reports the font's height in CX and the rows minus one in
// DL; a BIOS without the function changes neither, and CX stays 0).
bool ScreenIs80x25ColourText() {
    Registers mode = {VideoGetMode, 0, 0, 0, 0};
    VideoBios(mode);
    if ((mode.Ax & ModeNumberMask) != TextMode3 || (mode.Ax >> 8) != ScreenColumns) {
        return false;
    }
    Registers font = {VideoGetFontInformation, 0, 0, 0, 0};
    VideoBios(font);
    return font.Cx == CharacterHeight && (font.Dx & 0xFF) == ScreenRows - 1;
}

}  // namespace

void StartConsole() {
    if (!ScreenIs80x25ColourText()) {
        Video(TextMode3);
    }
    NormalAttribute = static_cast<uint8_t>((Video(0x0800) >> 8) & 0x7F);
    CurrentAttribute = NormalAttribute;
}

void ClearScreen() {
    Video(0x0600, static_cast<uint16_t>(CurrentAttribute << 8), 0x0000,
          static_cast<uint16_t>(((ScreenRows - 1) << 8) | (ScreenColumns - 1)));
    PlaceCursor(1, 1);
}

void SetTextMode3() {
    Video(TextMode3);
    CurrentAttribute = NormalAttribute;
}

void PlaceCursor(uint8_t column, uint8_t row) {
    Video(0x0200, 0, 0, static_cast<uint16_t>(((row - 1) << 8) | (column - 1)));
}

void Delay(uint16_t milliseconds) {
    uint32_t microseconds = static_cast<uint32_t>(milliseconds) * 1000;
    Registers registers = {0x8600, 0, static_cast<uint16_t>(microseconds >> 16),
                           static_cast<uint16_t>(microseconds), 0};
    SystemBios(registers);
}

bool KeyPressed() {
    Registers registers = {0x0100, 0, 0, 0, 0};
    KeyboardBios(registers);
    return !(registers.Flags & ZeroFlag);
}

uint16_t ReadKey() {
    Registers registers = {0x0000, 0, 0, 0, 0};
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
