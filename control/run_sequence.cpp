#include "control/run_sequence.h"

#include "control/command_switches.h"
#include "control/navigation.h"
#include "decoration/closing_screen.h"
#include "decoration/status_bar.h"
#include "document/viewport.h"
#include "platform/bios.h"
#include "platform/carried_block.h"
#include "platform/console.h"
#include "platform/crtc.h"
#include "platform/keyboard.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/multiplex.h"
#include "platform/program_state.h"
#include "platform/vga.h"
#include "platform/video_bios.h"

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
