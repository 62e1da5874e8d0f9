/*
 * Packs each request into registers and hands it to VideoBios. Calls go through Video when AX is
 * the only result of interest; the font query reads CX and DX, so it makes its own.
 */
#include "platform/video_bios.h"

#include "platform/bios.h"
#include "platform/machine.h"

namespace {

// Bit 5 of the start line, in CH, turns the cursor off.
constexpr uint16_t CursorHiddenShape = 0x2000;
constexpr uint16_t CursorShownShape = 0x0C0D;

// One call of the service with AX (the function in AH) and the other
// registers given; returns what it leaves in AX.
uint16_t Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers registers = {ax, bx, cx, dx, 0};
    VideoBios(registers);
    return registers.Ax;
}

}  // namespace

void SetVideoMode(uint8_t mode) {
    Video(VideoSetMode | mode);
}

void LoadFont8x8Rows() {
    Video(VideoCharacterGenerator | LoadRomFont8x8);
}

uint16_t VideoModeAndColumns() {
    return Video(VideoGetMode);
}

void ReadFontInformation(uint16_t& height, uint8_t& lastRow) {
    // CX and DX start at 0, so a BIOS that ignores the function leaves both figures 0.
    Registers registers = {VideoCharacterGenerator | FontInformation, 0, 0, 0, 0};
    VideoBios(registers);
    height = registers.Cx;
    lastRow = static_cast<uint8_t>(registers.Dx);
}

uint16_t CellUnderCursor() {
    return Video(VideoReadCell);
}

void BlankWindow(uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    // BH carries the attribute; a whole 80 x 25 screen is CX 0000h, DX 184Fh.
    Video(VideoScrollUp, static_cast<uint16_t>(attribute << 8), static_cast<uint16_t>((top << 8) | left),
          static_cast<uint16_t>((bottom << 8) | right));
}

void SetCursorPosition(uint8_t row, uint8_t column) {
    Video(VideoSetCursorPosition, 0, 0, static_cast<uint16_t>((row << 8) | column));
}

void SetCursorHidden(bool hidden) {
    Video(VideoSetCursorShape, 0, hidden ? CursorHiddenShape : CursorShownShape);
}

void SetBackgroundIntensity() {
    // BX defaults to 0, and BL 0 is what selects bright backgrounds.
    Video(VideoSetBlink);
}
