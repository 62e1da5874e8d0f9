/*
 * Runs a program on a pseudo-terminal and talks to it through the master end. The constructor
 * forks; ReadFor, ReadUntilQuiet and Write then work on that descriptor, while Stop and
 * WaitForExit reap the child. Both keep reading as they wait, since a program blocked on a full
 * terminal buffer could not end. Pid is positive only until the child is reaped, which tells the
 * destructor whether to kill.
 */
#include "tests/terminal/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The first field of /proc/PID/schedstat is the time spent on a processor.
int64_t ProcessorNs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    // Stays -1 when the file cannot be opened, as extraction from a failed stream leaves it
    // untouched.
    int64_t ns = -1;
    in >> ns;
    return ns;
}

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int columns,
                       int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    StartedNs = MonotonicNs();
    Pid = forkpty(&Master, nullptr, nullptr, &size);
    if (Pid == 0) {
        for (const std::string& setting : environment) {
            // putenv keeps the pointer, so the strings must outlive the call; they do, until
            // execvp replaces the process.
            putenv(const_cast<char*>(setting.c_str()));
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only if execvp fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent, and WaitForExit returns 127.
        _exit(127);
    }
    if (Pid > 0) {
        fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    }
}

PtyProcess::~PtyProcess() {
    if (Pid > 0) {
        Stop(SIGKILL);
    }
    if (Master >= 0) {
        close(Master);
    }
}

void PtyProcess::ReadFor(int timeoutMs, std::string& into, const std::string& until) {
    int64_t end = MonotonicNs() + static_cast<int64_t>(timeoutMs) * 1000000;
    for (;;) {
        int64_t left = (end - MonotonicNs()) / 1000000;
        // The division drops part milliseconds, so a timeout of 0 normally still polls once for
        // output already waiting.
        if (left < 0) {
            return;
        }
        pollfd in{Master, POLLIN, 0};
        if (poll(&in, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char buffer[65536];
        ssize_t got = read(Master, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        into.append(buffer, static_cast<size_t>(got));
        // Searches all of `into`, so text left from an earlier call can match; a match split over
        // two reads is found too.
        if (!until.empty() && into.find(until) != std::string::npos) {
            return;
        }
    }
}

std::string PtyProcess::ReadUntilQuiet(int quietMs, int limitMs) {
    std::string out;
    int64_t end = MonotonicNs() + static_cast<int64_t>(limitMs) * 1000000;
    while (MonotonicNs() < end) {
        pollfd in{Master, POLLIN, 0};
        if (poll(&in, 1, quietMs) <= 0) {
            break;
        }
        char buffer[65536];
        ssize_t got = read(Master, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
    return out;
}

void PtyProcess::Write(const std::string& bytes) {
    ssize_t written = write(Master, bytes.data(), bytes.size());
    (void)written;
}

void PtyProcess::Stop(int signal) {
    if (Pid <= 0) {
        return;
    }
    kill(Pid, signal);
    for (int i = 0; i < 200; ++i) {
        std::string ignored;
        ReadFor(5, ignored);
        int status = 0;
        if (waitpid(Pid, &status, WNOHANG) == Pid) {
            Pid = -1;
            return;
        }
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
}

int PtyProcess::WaitForExit(int timeoutMs, std::string& into) {
    int64_t end = MonotonicNs() + static_cast<int64_t>(timeoutMs) * 1000000;
    while (Pid > 0 && MonotonicNs() < end) {
        ReadFor(10, into);
        int status = 0;
        if (waitpid(Pid, &status, WNOHANG) == Pid) {
            Pid = -1;
            // What it wrote last may still wait in the terminal, unread.
            into += ReadUntilQuiet(50);
            // A program ended by SIGKILL (9) gives 137, as in a shell.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    // On a timeout Pid stays set, so Stop or the destructor can still end the program.
    return -1;
}
