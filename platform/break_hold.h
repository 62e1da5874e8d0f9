// Ctrl-Break and Ctrl-C held off while the program runs, and given back.
#pragma once

// Points interrupts 1Bh (BIOS Ctrl-Break) and 23h (DOS Ctrl-C) at the
// program's handler that does nothing and switches DOS break checking off,
// keeping what it replaced. Called at most once.
void HoldBreak();

// Puts back exactly what HoldBreak replaced: DOS break checking, then the
// two vectors. Does nothing when HoldBreak was not called.
void GiveBackBreak();
