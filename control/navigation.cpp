#include "control/navigation.h"

#include "document/viewport.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/vga.h"

bool SlowScroll;

namespace {

constexpr uint16_t SlowScrollPauseMs = 7;

// The bounds below are computed in 16-bit unsigned arithmetic and then
// compared with the 32-bit signed view position.
int32_t Bound(uint16_t value) {
    return static_cast<int32_t>(value);
}

void MoveRowUp() {
    PaceLineStep();
    if (ViewPosition >= Bound(RowBytes)) {
        ShowDocumentAt(static_cast<uint16_t>(ViewPosition - RowBytes));
    }
}

void MoveRowDown() {
    PaceLineStep();
    if (ViewPosition <= Bound(static_cast<uint16_t>(DocumentBytes - PageBytes - 1))) {
        ShowDocumentAt(static_cast<uint16_t>(ViewPosition + RowBytes));
    }
}

// A page step tests its bound afresh before each of its moves: row by row
// while a whole page of room remains, then straight to the limit.
void MovePageUp() {
    for (uint16_t move = 0; move < PageStepCount; ++move) {
        PaceLineStep();
        if (ViewPosition >= Bound(PageBytes)) {
            ShowDocumentAt(static_cast<uint16_t>(ViewPosition - PageBytes / PageStepCount));
        } else {
            ShowDocumentAt(0);
        }
    }
}

void MovePageDown() {
    for (uint16_t move = 0; move < PageStepCount; ++move) {
        PaceLineStep();
        if (ViewPosition <= Bound(static_cast<uint16_t>(DocumentBytes - 2 * PageBytes))) {
            ShowDocumentAt(static_cast<uint16_t>(ViewPosition + PageBytes / PageStepCount));
        } else {
            ShowDocumentAt(static_cast<uint16_t>(DocumentBytes - PageBytes));
        }
    }
}

}  // namespace

void PaceLineStep() {
    WaitForRetrace();
    if (SlowScroll) {
        Delay(SlowScrollPauseMs);
    }
    FlushKeyboard();
}

void RunNavigation() {
    for (;;) {
        switch (PortIn(KeyboardDataPort)) {
        case ScanUp:
            MoveRowUp();
            break;
        case ScanDown:
            MoveRowDown();
            break;
        case ScanPgUp:
            MovePageUp();
            break;
        case ScanPgDn:
            MovePageDown();
            break;
        case ScanHome:
            ShowDocumentAt(0);
            break;
        case ScanEnd:
            ShowDocumentAt(static_cast<uint16_t>(DocumentBytes - PageBytes));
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
