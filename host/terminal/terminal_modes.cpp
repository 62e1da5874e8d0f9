/*
 * Builds the strings that set the terminal modes and undo them in reverse order, popping the
 * keyboard flags while the alternate screen is still active.
 */
#include "host/terminal/terminal_modes.h"

std::string EnterViewerModes() {
    return "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1000h\x1b[?1006h\x1b[?u\x1b[c";
}

std::string PushKeyboardFlags() {
    return "\x1b[>" + std::to_string(KittyKeyboardFlags) + "u";
}

std::string LeaveViewerModes(bool keyboardFlagsPushed) {
    return std::string(keyboardFlagsPushed ? "\x1b[<u" : "") + "\x1b[?1006l\x1b[?1000l\x1b[r\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
}
