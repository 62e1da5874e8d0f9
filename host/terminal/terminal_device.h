// The terminal the viewer was started in: its own handle on it (so that the
// non-blocking mode it needs touches no one else's), raw mode, its size, and
// output that never blocks: bytes the terminal does not take at once wait
// in a queue.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

class TerminalDevice {
public:
    TerminalDevice() = default;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;
    ~TerminalDevice();

    // Opens the controlling terminal; false with `error` saying why not.
    bool Open(std::string& error);

    // Raw mode: no echo, no line editing, no signals from the keyboard (so
    // Ctrl-C and Ctrl-\ reach the program as keys), no output processing.
    // The settings before are kept for Restore.
    bool EnterRawMode(std::string& error);

    // Gives back the settings EnterRawMode found, dropping unread input.
    void Restore();

    int Fd() const { return Handle; }
    const termios& Original() const { return Saved; }

    // The terminal's size; false if it does not say.
    bool Size(int& columns, int& rows) const;

    // Queues `bytes` and writes as many queued bytes as the terminal takes.
    void Send(const std::string& bytes);
    // Writes queued bytes without waiting; true once none are left.
    bool Flush();
    bool HasQueued() const { return Sent < Queue.size(); }
    // Waits up to `timeoutMs` for every queued byte to be written.
    void Drain(int timeoutMs);

    // Appends whatever input is waiting; false if the terminal is gone.
    bool Read(std::string& into);

    uint64_t BytesWritten() const { return Written; }

private:
    int Handle = -1;
    termios Saved{};
    bool Raw = false;
    std::string Queue;
    size_t Sent = 0;
    uint64_t Written = 0;
    bool Gone = false;
};
