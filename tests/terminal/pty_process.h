// For tests and figures: a program run on a pseudo-terminal of a given size, as a
// terminal runs it: its output read as it comes, keys written to it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class PtyProcess {
public:
    // Starts `argv` with `environment` (NAME=value strings added to this
    // process's) on a new pseudo-terminal of `columns` x `rows`.
    PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int columns,
               int rows);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    bool Started() const { return Pid > 0; }
    pid_t ProcessId() const { return Pid; }
    int64_t StartNs() const { return StartedNs; }

    // Appends what the program writes during the next `timeoutMs`
    // (returning early, after a read, once `until` is found in `into`).
    void ReadFor(int timeoutMs, std::string& into, const std::string& until = "");
    // Reads until the program has written nothing for `quietMs`; what it wrote.
    std::string ReadUntilQuiet(int quietMs, int limitMs = 10000);
    void Write(const std::string& bytes);
    // Sends `signal` and waits for the program to end.
    void Stop(int signal);
    // Waits up to `timeoutMs` for the program to end, reading what it
    // writes meanwhile into `into`; its exit status, or -1.
    int WaitForExit(int timeoutMs, std::string& into);

private:
    pid_t Pid = -1;
    int Master = -1;
    int64_t StartedNs = 0;
};

int64_t MonotonicNs();

// The processor time the process `pid` has used, in nanoseconds.
int64_t ProcessorNs(pid_t pid);
