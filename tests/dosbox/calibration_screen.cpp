// CALIBRAT.EXE: the screen and keyboard calibration program of the DOSBox
// end-to-end suite. It draws every character code and every colour at fixed
// places (calibration_layout.h), so that a capture of its screen teaches the
// suite DOSBox's glyphs and palette, and then logs, until Esc arrives in the
// BIOS buffer, every byte it sees on the keyboard controller's data port and
// every BIOS keystroke, so that the suite can compare what DOSBox delivers
// for each key with what the simulated keyboard delivers. The bytes are
// taken in the keyboard interrupt (keyboard_tap.S), so none is missed; the
// interrupt vector is given back before the program ends.
//
// Ctrl-Break and Ctrl-C are held off as the viewer holds them, so that they
// reach the log instead of ending the program; the calls of interrupt 1Bh
// are counted and shown, so that the suite sees a true Ctrl-Break arrive.
#include "platform/bios.h"
#include "platform/break_hold.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "platform/video_bios.h"
#include "tests/dosbox/calibration_layout.h"

extern "C" {
// The keyboard tap of keyboard_tap.S and its ring of delivered bytes;
// TapHead is where the next byte goes, and only the tap writes it.
void KeyboardTap();
volatile uint8_t TapBytes[256];
volatile uint16_t TapHead;
// The interrupt 9 handler the tap hands on to, as offset and segment.
uint16_t PreviousKeyboardHandler[2];
// The interrupt 1Bh handler of keyboard_tap.S and its count of calls; only
// the handler writes it.
void CountBreak();
volatile uint16_t BreakCalls;
}

namespace {

constexpr uint8_t KeyboardVector = 0x09;
constexpr uint8_t ControlBreakVector = 0x1B;

// Points interrupt 1Bh at the counting handler, in the program's own code
// segment. GiveBackBreak puts back the vector HoldBreak found.
void InstallBreakCounter() {
    FarPointer counter = {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&CountBreak)), IgnoringHandler().Segment};
    SetVector(ControlBreakVector, counter);
}

// Points interrupt 9 at the tap, keeping the handler it replaces.
void InstallKeyboardTap() {
    FarPointer previous = GetVector(KeyboardVector);
    PreviousKeyboardHandler[0] = previous.Offset;
    PreviousKeyboardHandler[1] = previous.Segment;
    SetVector(KeyboardVector,
              {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&KeyboardTap)), IgnoringHandler().Segment});
}

// Gives interrupt 9 back to the handler the tap replaced.
void RemoveKeyboardTap() {
    SetVector(KeyboardVector, {PreviousKeyboardHandler[0], PreviousKeyboardHandler[1]});
}
constexpr uint8_t LabelAttribute = 0x07;

void PutCell(int row, int column, uint8_t character, uint8_t attribute) {
    uint8_t cell[2] = {character, attribute};
    TextMove(static_cast<uint16_t>(row * RowBytes + column * 2), cell, 2);
}

void PutText(int row, int column, const char* text) {
    for (; *text; ++text, ++column) {
        PutCell(row, column, static_cast<uint8_t>(*text), LabelAttribute);
    }
}

void PutHex(int row, int column, uint16_t value, int digits) {
    const char* digitChars = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) {
        PutCell(row, column + (digits - 1 - i), static_cast<uint8_t>(digitChars[(value >> (4 * i)) & 0xF]),
                LabelAttribute);
    }
}

void DrawCalibration() {
    PutText(CalibrationTitleRow, 0, "screen calibration");
    for (int code = 0; code < 256; ++code) {
        PutCell(GlyphFirstRow + code / GlyphsPerRow, code % GlyphsPerRow, static_cast<uint8_t>(code),
                GlyphAttribute);
    }
    for (int colour = 0; colour < 16; ++colour) {
        PutCell(SwatchRow, colour, SolidGlyph, static_cast<uint8_t>(colour));
    }
    for (int colour = 0; colour < 8; ++colour) {
        PutCell(SwatchRow, BackgroundSwatchColumn + colour, ' ', static_cast<uint8_t>(colour << 4));
    }
    PutText(PortLogRow - 1, 0, "port 60h bytes:");
    PutText(BiosLogRow - 1, 0, "bios keys:");
    PutText(BreakCallsRow, 0, "interrupt 1Bh calls:");
}

}  // namespace

// The cursor shape it leaves: the BIOS's own of mode 3.
constexpr uint16_t ModeThreeCursor = 0x0607;
// Esc as the BIOS keyboard service gives it: scan code in AH, ASCII in AL.
constexpr uint16_t EscKeystroke = ScanEsc << 8 | 0x1B;

extern "C" void ProgramEntry() {
    SetVideoMode(TextMode3);
    SetCursorHidden(true);
    HoldBreak();
    InstallBreakCounter();
    DrawCalibration();

    int portBytes = 0;
    int biosKeys = 0;
    int lastByte = -1;
    // Logs a byte unless it repeats the one before.
    auto logByte = [&](uint8_t byte) {
        if (byte != lastByte && portBytes < PortLogRows * PortBytesPerRow) {
            PutHex(PortLogRow + portBytes / PortBytesPerRow, (portBytes % PortBytesPerRow) * 3, byte, 2);
            ++portBytes;
            lastByte = byte;
        }
    };
    // The log starts with the byte the controller delivered last before the
    // tap went in (the break code of the Enter that started the program),
    // then every byte the tap sees.
    InstallKeyboardTap();
    uint16_t tapTail = TapHead;
    logByte(PortIn(KeyboardDataPort));
    for (;;) {
        for (; tapTail != TapHead; tapTail = static_cast<uint16_t>((tapTail + 1) & 0xFF)) {
            logByte(TapBytes[tapTail]);
        }
        PutHex(BreakCallsRow, BreakCallsColumn, BreakCalls, 4);
        Registers check = {KeyboardCheckEnhancedKey, 0, 0, 0, 0};
        KeyboardBios(check);
        if (check.Flags & ZeroFlag) {
            continue;
        }
        Registers take = {KeyboardReadEnhancedKey, 0, 0, 0, 0};
        KeyboardBios(take);
        if (biosKeys < BiosLogRows * BiosKeysPerRow) {
            PutHex(BiosLogRow + biosKeys / BiosKeysPerRow, (biosKeys % BiosKeysPerRow) * 5, take.Ax, 4);
            ++biosKeys;
        }
        if (take.Ax == EscKeystroke) {
            break;
        }
    }
    RemoveKeyboardTap();
    Registers shown = {VideoSetCursorShape, 0, ModeThreeCursor, 0, 0};
    VideoBios(shown);
    GiveBackBreak();
    ExitToDos(0);
}
