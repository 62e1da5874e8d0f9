// Ctrl-Break and Ctrl-C held off while the program runs, and given back.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

// What HoldBreak replaced, for GiveBackBreak (Program.HeldBreak): interrupts 1Bh and 23h and
// DOS break checking. Held is set only once all of it has been kept; until
// then there is nothing to give back.
struct HeldBreakState {
    bool Held;
    FarPointer Vectors[2];
    uint8_t BreakChecking;
};

// Points interrupts 1Bh (BIOS Ctrl-Break) and 23h (DOS Ctrl-C) at the
// program's handler that does nothing and switches DOS break checking off,
// keeping what it replaced. Called at most once.
void HoldBreak();

// Puts back exactly what HoldBreak replaced: DOS break checking, then the
// two vectors. Does nothing when HoldBreak was not called.
void GiveBackBreak();
