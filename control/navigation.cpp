#include "control/navigation.h"

#include "document/viewport.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/program_state.h"
#include "platform/system_bios.h"
#include "platform/vga.h"

namespace {

constexpr uint16_t SlowScrollPauseMs = 7;

// Where one single-row move of each key goes from the current view, or
// StayPut. A row move stays put at its bound; a page step's move tests its
// bound afresh each time, goes row by row while a whole page of room
// remains and jumps to the limit once less remains.
//
// The bounds are differences of the 16-bit document length and view
// length, which C++ computes in int, 32 bits wide in both builds, compared
// with the 32-bit signed view position: for a document shorter than two
// pages the room for a whole page step is negative, where 16 bits would
// wrap it round to a bound past the document's end.
static_assert(sizeof(int) >= 4, "the bounds are computed in an int of 32 bits");
constexpr int32_t StayPut = -1;

int32_t RowUp() {
    return Program.ViewPosition >= RowBytes ? Program.ViewPosition - RowBytes : StayPut;
}

int32_t RowDown() {
    return Program.ViewPosition <= Program.DocumentBytes - Program.ViewBytes - 1 ? Program.ViewPosition + RowBytes
                                                                                  : StayPut;
}

int32_t PageRowUp() {
    return Program.ViewPosition >= Program.ViewBytes ? Program.ViewPosition - RowBytes : 0;
}

int32_t PageRowDown() {
    return Program.ViewPosition <= Program.DocumentBytes - 2 * Program.ViewBytes
               ? Program.ViewPosition + RowBytes
               : Program.DocumentBytes - Program.ViewBytes;
}

// Makes `moves` single-row moves, each paced to its own retrace.
void PacedMoves(uint16_t moves, int32_t (*destination)()) {
    for (; moves > 0; --moves) {
        PaceLineStep();
        int32_t to = destination();
        if (to != StayPut) {
            ShowDocumentAt(static_cast<uint16_t>(to));
        }
    }
}

}  // namespace

void PaceLineStep() {
    WaitForRetrace();
    if (Program.SlowScroll) {
        Delay(SlowScrollPauseMs);
    }
    FlushKeyboard();
}

void RunNavigation() {
    for (;;) {
        switch (PortIn(KeyboardDataPort)) {
        case ScanUp:
            PacedMoves(1, RowUp);
            break;
        case ScanDown:
            PacedMoves(1, RowDown);
            break;
        case ScanPgUp:
            PacedMoves(PageStepCount, PageRowUp);
            break;
        case ScanPgDn:
            PacedMoves(PageStepCount, PageRowDown);
            break;
        case ScanHome:
            ShowDocumentAt(0);
            break;
        case ScanEnd:
            ShowDocumentAt(static_cast<uint16_t>(Program.DocumentBytes - Program.ViewBytes));
            break;
        case ScanEsc:
            return;
        default:
            break;
        }
        if (KeyPressed()) {
            ReadKey();
        }
    }
}
