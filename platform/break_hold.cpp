/*
 * Saves the two break vectors and DOS's break flag in Program.HeldBreak before replacing them, and
 * restores them from there if the hold was completed.
 */
#include "platform/break_hold.h"

#include "platform/dos_services.h"
#include "platform/program_state.h"

namespace {

// Interrupt 1Bh (BIOS Ctrl-Break) and 23h (DOS Ctrl-C).
constexpr uint8_t BreakVectors[2] = {0x1B, 0x23};

}  // namespace

void HoldBreak() {
    FarPointer ignored = IgnoringHandler();
    for (int i = 0; i < 2; ++i) {
        // Must come before SetVector; a second HoldBreak would save the ignoring handler here and
        // lose the original.
        Program.HeldBreak.Vectors[i] = GetVector(BreakVectors[i]);
        SetVector(BreakVectors[i], ignored);
    }
    Program.HeldBreak.BreakChecking = GetBreakChecking();
    SetBreakChecking(0);
    Program.HeldBreak.Held = true;
}

void GiveBackBreak() {
    if (!Program.HeldBreak.Held) {
        return;
    }
    SetBreakChecking(Program.HeldBreak.BreakChecking);
    for (int i = 0; i < 2; ++i) {
        SetVector(BreakVectors[i], Program.HeldBreak.Vectors[i]);
    }
}
