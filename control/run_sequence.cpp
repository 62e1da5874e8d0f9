#include "control/run_sequence.h"

#include "control/navigation.h"
#include "decoration/closing_screen.h"
#include "decoration/status_bar.h"
#include "document/viewport.h"
#include "platform/bios.h"
#include "platform/carried_block.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/multiplex.h"
#include "platform/program_state.h"
#include "platform/vga.h"

namespace {

constexpr uint16_t CursorHiddenShape = 0x2000;
constexpr uint16_t CursorShownShape = 0x0C0D;

const uint8_t SlowSwitch[] = {5, '/', 'T', 'O', 'L', 'V'};

// Raises the multiplex interrupt with AX and BX; its answer is not looked at.
void CallMultiplex(uint16_t ax, uint16_t bx) {
    Registers registers = {ax, bx, 0, 0, 0};
    Multiplex(registers);
}

}  // namespace

void UpperCaseAscii(const uint8_t* text, uint8_t* result) {
    result[0] = text[0];
    for (uint16_t i = 1; i <= text[0]; ++i) {
        uint8_t byte = text[i];
        result[i] = (byte >= 'a' && byte <= 'z') ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
    }
}

bool FirstArgumentIsSlowSwitch(const uint8_t* commandTail) {
    const uint8_t* next = commandTail + 1;
    const uint8_t* end = next + commandTail[0];
    while (next < end && *next <= ' ') {
        ++next;
    }
    uint8_t word[256];
    uint8_t length = 0;
    while (next < end && *next > ' ') {
        word[++length] = *next++;
    }
    word[0] = length;
    UpperCaseAscii(word, word);
    for (uint8_t i = 0; i < sizeof SlowSwitch; ++i) {
        if (word[i] != SlowSwitch[i]) {
            return false;
        }
    }
    return true;
}

void SetCursorHidden(bool hidden) {
    Registers registers = {VideoSetCursorShape, 0, hidden ? CursorHiddenShape : CursorShownShape, 0, 0};
    VideoBios(registers);
}

void SetBackgroundIntensity() {
    Registers registers = {VideoSetBlink, 0, 0, 0, 0};
    VideoBios(registers);
}

void TakeSwitches() {
    Program.SlowScroll = FirstArgumentIsSlowSwitch(CommandTail());
}

void EnterViewport() {
    Program.ViewBytes = ViewportBytes;
}

void RunViewer() {
    CallMultiplex(WindowsBeginCriticalSection, 0);
    CallMultiplex(WindowsSetFocus, 0);
    SetCursorHidden(true);
    TakeSwitches();
    Program.ViewBytes = FullPageBytes;
    BreakCheckOff();
    ClearScreen();
    if (WantsBackgroundIntensity()) {
        SetBackgroundIntensity();
    }
    SetDisplayStart(DocumentPageStart);
    ShowDocumentAt(0);
    // The CRT controller takes a new start address only for the next frame:
    // until then the frame under way shows the status page, and a bar drawn
    // there now would flash at the top of the screen.
    WaitForRetrace();
    RevealStatusBar();
    EnterViewport();
    RunNavigation();
    HideStatusBar();
    ShowClosingScreen();
    SetCursorHidden(false);
    CallMultiplex(WindowsEndCriticalSection, 0);
    FlushKeyboard();
    ExitProgram(0);
}
