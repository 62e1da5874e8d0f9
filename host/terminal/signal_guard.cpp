#include "host/terminal/signal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

constexpr size_t LeaveRoom = 128;

int TerminalFd = -1;
termios Saved{};
char Leave[LeaveRoom];
size_t LeaveLength = 0;
char LeaveWithFlags[LeaveRoom];
size_t LeaveWithFlagsLength = 0;
volatile sig_atomic_t Armed = 0;
volatile sig_atomic_t FlagsPushed = 0;
volatile sig_atomic_t EndingSignal = 0;
volatile sig_atomic_t Resized = 0;
int WakePipe[2] = {-1, -1};

// Keeps at most LeaveRoom bytes: 130 bytes in give a length of 128, and the rest is dropped.
void Copy(const std::string& from, char* to, size_t& length) {
    length = from.size() < LeaveRoom ? from.size() : LeaveRoom;
    std::memcpy(to, from.data(), length);
}

void Wake() {
    char byte = 1;
    // A full pipe makes this write fail, which costs nothing: the pipe is then readable already,
    // and the flag holds the news.
    ssize_t ignored = write(WakePipe[1], &byte, 1);
    (void)ignored;
}

// Only async-signal-safe calls: write and tcsetattr. CAN first ends any
// escape sequence the crash cut short.
void EmergencyRestore() {
    if (!Armed) {
        return;
    }
    // Cleared before any output, so that another crash signal during the steps below goes straight
    // to DieOf.
    Armed = 0;
    // With O_NONBLOCK left on, a busy terminal could refuse the bytes with EAGAIN and keep its
    // modes.
    int flags = fcntl(TerminalFd, F_GETFL);
    fcntl(TerminalFd, F_SETFL, flags & ~O_NONBLOCK);
    ssize_t ignored = write(TerminalFd, "\x18", 1);
    if (FlagsPushed) {
        ignored = write(TerminalFd, LeaveWithFlags, LeaveWithFlagsLength);
    } else {
        ignored = write(TerminalFd, Leave, LeaveLength);
    }
    (void)ignored;
    tcsetattr(TerminalFd, TCSAFLUSH, &Saved);
}

void OnEndingSignal(int signal) {
    EndingSignal = signal;
    Wake();
}

void OnResize(int) {
    Resized = 1;
    Wake();
}

void OnCrash(int signal) {
    EmergencyRestore();
    SignalGuard::DieOf(signal);
}

void OnTerminate() {
    // Comes first so that the message is printed after the modes are given back.
    EmergencyRestore();
    static const char Message[] = "tolv_nfo: internal error: an exception nothing caught\n";
    ssize_t ignored = write(STDERR_FILENO, Message, sizeof Message - 1);
    (void)ignored;
    SignalGuard::DieOf(SIGABRT);
}

void Handle(int signal, void (*handler)(int)) {
    // Zeroed flags mean no SA_RESTART, so an interrupted read or write can fail with EINTR.
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// The signals whose default action ends the process, as they come: from
// outside (or from a limit, XCPU and XFSZ), noted so that the viewer leaves
// its program and gives the terminal back in order; or from a fault of the
// process itself, handled at once, as nothing after them can be trusted.
// PIPE is not among them: it is ignored, and a write the terminal no
// longer takes fails as any other. Real-time signals end the process too.
constexpr int FromOutside[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGPWR,  SIGIO};
constexpr int Crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

}  // namespace

namespace SignalGuard {

void Install(int fd, const termios& saved, const std::string& leave, const std::string& leaveWithFlags) {
    TerminalFd = fd;
    Saved = saved;
    Copy(leave, Leave, LeaveLength);
    Copy(leaveWithFlags, LeaveWithFlags, LeaveWithFlagsLength);
    if (WakePipe[0] < 0 && pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        WakePipe[0] = WakePipe[1] = -1;
    }
    Armed = 1;
    for (int signal : FromOutside) {
        Handle(signal, OnEndingSignal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        Handle(signal, OnEndingSignal);
    }
    Handle(SIGWINCH, OnResize);
    for (int signal : Crashes) {
        Handle(signal, OnCrash);
    }
    Handle(SIGPIPE, SIG_IGN);
    Handle(SIGTSTP, SIG_IGN);
    std::set_terminate(OnTerminate);
}

void SetFlagsPushed(bool pushed) {
    FlagsPushed = pushed ? 1 : 0;
}

void Disarm() {
    Armed = 0;
}

int WakeFd() {
    return WakePipe[0];
}

int TakeEndingSignal() {
    char buffer[64];
    // Emptied before the flag is read: a signal arriving after this loop leaves a new byte, so the
    // next wait still wakes. Resize bytes go too, so TakeResize must be asked after the same
    // wake-up.
    while (WakePipe[0] >= 0 && read(WakePipe[0], buffer, sizeof buffer) > 0) {
    }
    int signal = EndingSignal;
    EndingSignal = 0;
    return signal;
}

bool TakeResize() {
    bool resized = Resized != 0;
    Resized = 0;
    return resized;
}

void DieOf(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // Inside its own handler the signal is blocked, and raise would only leave it pending.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    // Reached only if the signal did not kill; SIGABRT, 6, would give status 134.
    _exit(128 + signal);
}

}  // namespace SignalGuard
