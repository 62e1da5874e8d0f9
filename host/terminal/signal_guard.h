// The signals that end or disturb the viewer, and the terminal given back
// whatever happens.
//
// Every signal whose default action ends the process ends the viewer with
// the terminal given back, and then by that signal. Those that come from
// outside (TERM, HUP, INT and QUIT, which in raw mode only come from
// outside, USR1, USR2, ALRM, VTALRM, PROF, XCPU, XFSZ, STKFLT, PWR, IO and
// the real-time signals) are noted and wake the viewer's wait, so that it
// can leave the program and give the terminal back in order. SIGWINCH is
// noted as a resize. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS, an exception nothing caught) gives the terminal back in
// the signal handler, from bytes prepared beforehand.
#pragma once

#include <termios.h>

#include <string>

namespace SignalGuard {

// Installs the handlers. `fd` is the terminal, `saved` its settings to give
// back; `leave` and `leaveWithFlags` the bytes that give back its modes
// without and with the keyboard flags pushed.
void Install(int fd, const termios& saved, const std::string& leave, const std::string& leaveWithFlags);

// Whether the keyboard flags are pushed, so a crash pops them too.
void SetFlagsPushed(bool pushed);

// No more emergency restoring: the terminal has been given back.
void Disarm();

// The file descriptor that becomes readable when a signal was noted.
int WakeFd();

// The ending signal noted (0 if none), and whether a resize was; both
// reset what they report. Also empties the wake-up pipe.
int TakeEndingSignal();
bool TakeResize();

// Ends the process by `signal`, with its default action.
[[noreturn]] void DieOf(int signal);

}  // namespace SignalGuard
