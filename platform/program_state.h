// The program's variables, all of them, in one object: what the DOS
// start-up zeroes with the rest of the uninitialised data, and what the
// host's loader assigns afresh before each run on the simulated PC, so
// that nothing is carried from one run to the next. The viewer has no other
// variable (a host test reads the viewer's objects for any other), and none
// with an initial value: each starts at zero.
#pragma once

#include <stdint.h>

#include "platform/break_hold.h"
#include "platform/vga.h"

struct ProgramState {
    // The view being assembled, room for one full 25-row page
    // (document/viewport.h).
    uint8_t PageBuffer[FullPageBytes];
    // Byte offset in the document of the first byte shown. While
    // navigating it is a multiple of RowBytes from 0 to DocumentBytes -
    // ViewportBytes.
    int32_t ViewPosition;
    // Bytes of the carried document: rows of 80 cells, character then
    // attribute, row after row, read with DocumentMove. A multiple of
    // RowBytes from FullPageBytes to 65,440 (409 rows); set from the
    // carried block before the first view and unchanged after it.
    uint16_t DocumentBytes;
    // The attribute the console runtime clears with and the text writer
    // draws in; set by StartConsole and SetTextMode3, and by the writer's
    // colour codes (platform/console.h).
    uint8_t CurrentAttribute;
    // The attribute under the cursor at start-up, bit 7 cleared;
    // SetTextMode3 returns CurrentAttribute to it.
    uint8_t NormalAttribute;
    // What HoldBreak replaced, for GiveBackBreak (platform/break_hold.h).
    HeldBreakState HeldBreak;
    // How many bytes of the document a view shows: the whole screen
    // (FullPageBytes) for the first view, the viewport between the status
    // bar's rows (ViewportBytes) from the bar's reveal on.
    uint16_t ViewBytes;
    // Set by the "/TOLV" switch: every single-row move pauses a further
    // 7 ms (control/navigation.h).
    bool SlowScroll;
};

extern ProgramState Program;
