/*
 * Owns a non-blocking handle on the controlling terminal. Open must succeed before the other
 * calls, because it also fills Saved, from which EnterRawMode starts and to which Restore returns.
 * Output goes through Queue, where Sent marks how far the terminal has taken it; Send and Drain
 * both write by way of Flush. A write failure other than a full terminal or an interruption sets
 * Gone, after which output is dropped.
 */
#include "host/terminal/terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

TerminalDevice::~TerminalDevice() {
    // Needs the handle, so it comes before close.
    if (Raw) {
        Restore();
    }
    if (Handle >= 0) {
        close(Handle);
    }
}

bool TerminalDevice::Open(std::string& error) {
    Handle = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Handle < 0) {
        error = std::string("needs a terminal, and /dev/tty cannot be opened: ") + std::strerror(errno);
        return false;
    }
    // On failure the handle stays open, and the destructor closes it.
    if (tcgetattr(Handle, &Saved) != 0) {
        error = std::string("/dev/tty is not a terminal: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool TerminalDevice::EnterRawMode(std::string& error) {
    termios raw = Saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(Handle, TCSANOW, &raw) != 0) {
        error = std::string("cannot switch the terminal to raw mode: ") + std::strerror(errno);
        return false;
    }
    // Set only on success, so the destructor does not restore settings that were never changed.
    Raw = true;
    return true;
}

void TerminalDevice::Restore() {
    // TCSAFLUSH waits for output already written, but bytes still in Queue are not sent; call
    // Drain first if they matter.
    tcsetattr(Handle, TCSAFLUSH, &Saved);
    Raw = false;
}

bool TerminalDevice::Size(int& columns, int& rows) const {
    winsize size{};
    // A size of zero counts as unknown, and the caller's values are then left untouched.
    if (ioctl(Handle, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return false;
    }
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

void TerminalDevice::Send(const std::string& bytes) {
    if (Gone) {
        return;
    }
    // Space is reclaimed only when everything has been sent. With 10 bytes queued and 4 sent, 5
    // more make 15, and Flush goes on from byte 4.
    if (Sent == Queue.size()) {
        Queue.clear();
        Sent = 0;
    }
    Queue += bytes;
    Flush();
}

// False only when the terminal is full. A terminal that is gone gives true even with bytes left,
// which lets Drain stop.
bool TerminalDevice::Flush() {
    while (Sent < Queue.size() && !Gone) {
        ssize_t written = write(Handle, Queue.data() + Sent, Queue.size() - Sent);
        if (written > 0) {
            Sent += static_cast<size_t>(written);
            Written += static_cast<uint64_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return false;
        } else {
            Gone = true;  // the terminal has gone away: nothing more can be shown
        }
    }
    return true;
}

void TerminalDevice::Drain(int timeoutMs) {
    while (!Flush()) {
        pollfd out{Handle, POLLOUT, 0};
        // The limit holds for each wait and starts anew whenever the terminal takes more.
        if (poll(&out, 1, timeoutMs) <= 0) {
            return;
        }
    }
}

bool TerminalDevice::Read(std::string& into) {
    char buffer[4096];
    for (;;) {
        // Reads until nothing is waiting. End of input or another error gives false, but bytes
        // appended before that stay in `into`.
        ssize_t got = read(Handle, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        return false;
    }
}
