#include "platform/break_hold.h"

#include "platform/machine.h"

namespace {

// Interrupt 1Bh (BIOS Ctrl-Break) and 23h (DOS Ctrl-C).
constexpr uint8_t BreakVectors[2] = {0x1B, 0x23};
constexpr uint16_t DosGetBreakChecking = 0x3300;
constexpr uint16_t DosSetBreakChecking = 0x3301;

// What HoldBreak replaced, for GiveBackBreak. BreakHeld is set once all of
// it has been kept; until then there is nothing to give back.
bool BreakHeld;
FarPointer SavedVectors[2];
uint8_t SavedBreakChecking;

// DOS service 33h with AX = `ax` and DL = `dl`; returns DL.
uint8_t BreakChecking(uint16_t ax, uint8_t dl) {
    Registers registers = {ax, 0, 0, dl, 0};
    DosCall(registers);
    return static_cast<uint8_t>(registers.Dx);
}

}  // namespace

void HoldBreak() {
    FarPointer ignored = IgnoringHandler();
    for (int i = 0; i < 2; ++i) {
        SavedVectors[i] = GetVector(BreakVectors[i]);
        SetVector(BreakVectors[i], ignored);
    }
    SavedBreakChecking = BreakChecking(DosGetBreakChecking, 0);
    BreakChecking(DosSetBreakChecking, 0);
    BreakHeld = true;
}

void GiveBackBreak() {
    if (!BreakHeld) {
        return;
    }
    BreakChecking(DosSetBreakChecking, SavedBreakChecking);
    for (int i = 0; i < 2; ++i) {
        SetVector(BreakVectors[i], SavedVectors[i]);
    }
}
