// The soak: runs the viewer on the simulated PC with seeded random key
// scripts and checks every frame and every end (run_checks.h). Prints each
// violation with its script's seed, then the figures; exits 1 if anything
// was violated.
//
//   soak [--scripts=N] [--first=SEED] [--jobs=J] [--verbose]
//
// Script SEED is the same on every machine: `soak --first=SEED --scripts=1
// --verbose` runs it again alone.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/loader/program_loader.h"
#include "platform/vga.h"
#include "tests/soak/key_script.h"
#include "tests/soak/run_checks.h"

namespace {

constexpr int64_t Ms = 1000000;
// Virtual time a run may go on after its script's end: 10,000 ms, that is 10 s. For the reference
// run it is the whole limit.
constexpr int64_t RunAfterEndNs = 10000 * Ms;
constexpr size_t ViolationsShownPerScript = 5;

struct Options {
    uint64_t Scripts = 1000;
    uint64_t First = 1;
    int Jobs = 1;
    bool Verbose = false;
};

bool ParseNumber(const char* text, uint64_t& value) {
    // Both tests are needed: `end != text` refuses an empty number, as in "--jobs=", and the look
    // at the terminator refuses a tail, as in "10x".
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        uint64_t value = 0;
        // Stores the number in `value` as a side effect, so the range checks must stand after the
        // call in each condition. A number out of range, as in "--jobs=65", fails its branch,
        // matches no other and is reported as malformed.
        auto number = [&](const char* name) {
            size_t length = std::strlen(name);
            return argument.compare(0, length, name) == 0 && ParseNumber(argv[i] + length, value);
        };
        if (number("--scripts=") && value > 0) {
            options.Scripts = value;
        } else if (number("--first=")) {
            options.First = value;
        } else if (number("--jobs=") && value > 0 && value <= 64) {
            options.Jobs = static_cast<int>(value);
        } else if (argument == "--verbose") {
            options.Verbose = true;
        } else {
            std::fprintf(stderr, "soak: unknown or malformed argument \"%s\"\n", argv[i]);
            return false;
        }
    }
    return true;
}

// The run every script is compared with: no key but an Esc.
ReferenceScreens TakeReference() {
    ReferenceScreens reference;
    SimulatedPc pc;
    pc.RecordTrace(false);
    pc.SetTimeLimit(RunAfterEndNs);
    pc.Keys().Tap(KeyEsc, 2000 * Ms, 600 * Ms);
    // The page is taken once, at the first frame whose Line Compare has left its mode value 3FFh.
    // If that never happens, it stays empty.
    pc.WatchFrames([&](int64_t) {
        if (reference.StatusPage.empty() && pc.LineCompare() != 0x3FF) {
            reference.StatusPage.assign(pc.TextMemory().begin(), pc.TextMemory().begin() + FullPageBytes);
        }
    });
    RunOutcome outcome = RunProgram(pc);
    // Without a finished reference there is nothing to compare with, so the soak stops here,
    // before any job is forked, with 2 and not the 1 that stands for violations.
    if (!outcome.Exited) {
        std::fprintf(stderr, "soak: the reference run did not exit: %s\n", outcome.Why.c_str());
        std::exit(2);
    }
    reference.ClosingScreen = pc.TextMemory();
    reference.CursorColumn = pc.CursorColumn();
    reference.CursorRow = pc.CursorRow();
    return reference;
}

struct ScriptResult {
    std::vector<std::string> Violations;
    int64_t VirtualNs = 0;
};

ScriptResult RunScript(uint64_t seed, const ReferenceScreens& reference, std::string& summary) {
    SimulatedPc pc;
    pc.RecordTrace(false);
    // The script goes onto the PC before the checker's Before, so whatever it sets up there is
    // part of the start state the end must give back.
    KeyScript script = PutKeyScript(seed, pc);
    pc.SetTimeLimit(script.EndNs + RunAfterEndNs);
    RunChecker checker(reference);
    checker.Before(pc);
    // Both watchers hold locals by reference, so they are good only until this function returns;
    // RunProgram has to finish within it.
    pc.WatchTextMoves([&](uint16_t offset, const uint8_t*, uint16_t count) { checker.OnTextMove(offset, count); });
    pc.WatchFrames([&](int64_t ns) {
        checker.OnFrame(pc.Display().Crtc, pc.TextMemory(), pc.Keys().BufferContents().size(), ns);
    });
    RunOutcome outcome = RunProgram(pc);
    checker.AtEnd(pc, outcome);
    summary = "\"" + script.Tail + "\", BREAK " + (script.BreakChecking ? "ON" : "OFF") + ", " + script.Summary;
    return {checker.Violations(), pc.Now()};
}

// Runs every `jobs`-th script from `first + job`, writing one line per
// violation ("V seed text") and at the end "D scripts violations ns".
void RunShare(const Options& options, int job, const ReferenceScreens& reference, FILE* out) {
    uint64_t scripts = 0, violating = 0;
    int64_t virtualNs = 0;
    // With --first=1 and --jobs=4, job 1 takes i = 1, 5, 9 and so seeds 2, 6, 10: the jobs share
    // no seed and leave none out. A job numbered past the last script runs nothing and reports
    // zeros.
    for (uint64_t i = static_cast<uint64_t>(job); i < options.Scripts; i += static_cast<uint64_t>(options.Jobs)) {
        uint64_t seed = options.First + i;
        std::string summary;
        ScriptResult result = RunScript(seed, reference, summary);
        ++scripts;
        virtualNs += result.VirtualNs;
        if (options.Verbose) {
            std::fprintf(out, "I script %llu (%s): %.3f s, %zu violations\n", static_cast<unsigned long long>(seed),
                         summary.c_str(), static_cast<double>(result.VirtualNs) / 1e9, result.Violations.size());
        }
        if (!result.Violations.empty()) {
            ++violating;
            for (size_t v = 0; v < result.Violations.size() && v < ViolationsShownPerScript; ++v) {
                std::fprintf(out, "V script %llu (%s) %s\n", static_cast<unsigned long long>(seed), summary.c_str(),
                             result.Violations[v].c_str());
            }
        }
    }
    // The totals go last: a job that dies early never sends them, and main then counts fewer
    // scripts than were asked for.
    std::fprintf(out, "D %llu %llu %lld\n", static_cast<unsigned long long>(scripts),
                 static_cast<unsigned long long>(violating), static_cast<long long>(virtualNs));
    std::fflush(out);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    // Taken before the reference run, so the wall time and the rates include it.
    auto started = std::chrono::steady_clock::now();
    ReferenceScreens reference = TakeReference();

    std::vector<int> pipes;
    std::vector<pid_t> children;
    for (int job = 0; job < options.Jobs; ++job) {
        int ends[2];
        if (pipe(ends) != 0) {
            std::perror("soak: pipe");
            return 2;
        }
        pid_t child = fork();
        if (child < 0) {
            std::perror("soak: fork");
            return 2;
        }
        if (child == 0) {
            close(ends[0]);
            FILE* out = fdopen(ends[1], "w");
            RunShare(options, job, reference, out);
            // fclose writes out what is still buffered, which _exit would not do. _exit in turn
            // keeps the child from flushing stdio buffers copied from the parent or running its
            // exit handlers.
            std::fclose(out);
            _exit(0);
        }
        // The parent gives up its write end before the next fork; a copy left open here or in a
        // later child would delay the end of file on this pipe.
        close(ends[1]);
        pipes.push_back(ends[0]);
        children.push_back(child);
    }

    // Each job's lines, as they come.
    uint64_t scripts = 0, violating = 0;
    int64_t virtualNs = 0;
    std::vector<std::string> pending(pipes.size());
    size_t open = pipes.size();
    while (open > 0) {
        std::vector<pollfd> waiting;
        for (int fd : pipes) {
            // poll passes over a negative descriptor and gives it no events, so a finished pipe
            // stays listed as -1 and the indices of `pipes`, `waiting` and `pending` keep
            // matching.
            waiting.push_back({fd, POLLIN, 0});
        }
        poll(waiting.data(), waiting.size(), -1);
        for (size_t j = 0; j < pipes.size(); ++j) {
            // A pipe whose writer has gone may report POLLHUP alone; without that test its end
            // would not be read and the loop would spin.
            if (pipes[j] < 0 || !(waiting[j].revents & (POLLIN | POLLHUP))) {
                continue;
            }
            char buffer[4096];
            ssize_t got = read(pipes[j], buffer, sizeof buffer);
            if (got <= 0) {
                close(pipes[j]);
                pipes[j] = -1;
                --open;
                continue;
            }
            pending[j].append(buffer, static_cast<size_t>(got));
            // A read may stop in the middle of a line, so only text up to a newline is taken and
            // the rest waits in `pending`.
            for (size_t end; (end = pending[j].find('\n')) != std::string::npos;) {
                std::string line = pending[j].substr(0, end);
                pending[j].erase(0, end + 1);
                if (line.compare(0, 2, "D ") == 0) {
                    unsigned long long s = 0, v = 0;
                    long long ns = 0;
                    std::sscanf(line.c_str() + 2, "%llu %llu %lld", &s, &v, &ns);
                    scripts += s;
                    violating += v;
                    virtualNs += ns;
                } else {
                    std::printf("%s\n", line.c_str() + 2);
                }
            }
        }
    }
    bool childFailed = false;
    // Waited for only after the pipes have ended: a child with more output than its pipe holds
    // blocks in its write, and waiting first would hang both.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        childFailed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %llu scripts from seed %llu, %llu with violations; %.1f s wall on %d processes, "
                "%.1f scripts a second, %.0f virtual seconds (%.0f times real time)\n",
                static_cast<unsigned long long>(scripts), static_cast<unsigned long long>(options.First),
                static_cast<unsigned long long>(violating), wall, options.Jobs, static_cast<double>(scripts) / wall,
                static_cast<double>(virtualNs) / 1e9, static_cast<double>(virtualNs) / 1e9 / wall);
    if (childFailed || scripts != options.Scripts) {
        std::printf("soak: a job ended before its share was done\n");
        return 1;
    }
    return violating == 0 ? 0 : 1;
}
