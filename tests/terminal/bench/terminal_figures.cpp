// terminal_figures: measures the terminal viewer as a terminal sees it, on
// a pseudo-terminal of 80 x 25, and prints the figures:
//   - how long after its start the first frame is on the terminal;
//   - how much processor time it uses over ten idle seconds, and while a
//     key is held (on a terminal that reports releases);
//   - the bytes a row step and a page step write, beside those of
//     "less -R" paging the same document, converted to UTF-8 with colours,
//     measured the same way in the same run: bytes written from the key
//     until the program has been quiet for 300 ms.
// Usage: terminal_figures [path to tolv_nfo]
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/terminal/bench/document_text.h"
#include "tests/terminal/pty_process.h"
#include "host/terminal/screen_painter.h"
#include "tests/terminal/simulated_screens.h"
#include "host/terminal/terminal_modes.h"

namespace {

constexpr int QuietMs = 300;

struct Terminal {
    ColourDepth Depth;
    std::vector<std::string> Environment;
};

const Terminal Terminals[] = {
    {ColourDepth::Direct, {"TERM=xterm-256color", "COLORTERM=truecolor"}},
    {ColourDepth::Indexed256, {"TERM=xterm-256color", "COLORTERM="}},
    {ColourDepth::Basic16, {"TERM=xterm", "COLORTERM="}},
};

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

// Rows moved by scrolling: line feeds and reverse line feeds.
size_t ScrolledRows(const std::string& output) {
    return Count(output, "\n") + Count(output, "\x1bM");
}

void FirstFrame(const std::string& viewer) {
    const int64_t firstRetrace = RetraceStartLine * LineNs;
    TextScreen screen = SimulatedScreens({{KeyEsc, 1500000000}}, {firstRetrace})[0];
    ScreenPainter painter(ColourDepth::Direct);
    painter.Reset(0, 0);
    std::string frame;
    painter.Paint(screen, frame);
    std::vector<double> times;
    for (int run = 0; run < 20; ++run) {
        PtyProcess process({viewer}, Terminals[0].Environment, 80, 25);
        std::string output;
        process.ReadFor(2000, output, frame);
        int64_t at = MonotonicNs();
        if (output.find(frame) != std::string::npos) {
            times.push_back(static_cast<double>(at - process.StartNs()) / 1e6);
        }
        process.Stop(SIGTERM);
    }
    std::sort(times.begin(), times.end());
    std::printf("first frame on the terminal, from the start of the process (%zu of 20 runs)\n", times.size());
    if (!times.empty()) {
        std::printf("  best %.1f ms, median %.1f ms, worst %.1f ms (the program shows its first frame at the\n"
                    "  first vertical retrace, %.1f ms into its run)\n",
                    times.front(), times[times.size() / 2], times.back(), static_cast<double>(firstRetrace) / 1e6);
    }
}

void IdleProcessor(const std::string& viewer) {
    PtyProcess process({viewer}, Terminals[0].Environment, 80, 25);
    std::string output;
    process.ReadFor(2000, output);
    int64_t cpuBefore = ProcessorNs(process.ProcessId());
    int64_t before = MonotonicNs();
    process.ReadFor(10000, output);
    int64_t cpuAfter = ProcessorNs(process.ProcessId());
    int64_t after = MonotonicNs();
    double seconds = static_cast<double>(after - before) / 1e9;
    double used = static_cast<double>(cpuAfter - cpuBefore) / 1e6;
    std::printf("processor time over %.1f idle seconds: %.2f ms, %.3f %% of one core\n", seconds, used,
                used / (seconds * 10.0));
    process.Stop(SIGTERM);
}

// Plays a terminal that speaks the kitty keyboard protocol and holds Down
// for 1.5 s, sending repeats every 30 ms as such a terminal does.
void HeldKeyProcessor(const std::string& viewer) {
    PtyProcess process({viewer}, Terminals[0].Environment, 80, 25);
    std::string output;
    process.ReadFor(2000, output, "\x1b[c");
    process.Write("\x1b[?0u\x1b[?62;22c");
    process.ReadFor(1500, output);
    int64_t cpuBefore = ProcessorNs(process.ProcessId());
    int64_t before = MonotonicNs();
    process.Write("\x1b[B");
    while (MonotonicNs() - before < 1500000000) {
        process.ReadFor(30, output);
        process.Write("\x1b[1;1:2B");
    }
    process.Write("\x1b[1;1:3B");
    int64_t cpuAfter = ProcessorNs(process.ProcessId());
    int64_t after = MonotonicNs();
    std::printf("processor time while Down is held for %.1f s: %.1f %% of one core\n",
                static_cast<double>(after - before) / 1e9,
                100.0 * static_cast<double>(cpuAfter - cpuBefore) / static_cast<double>(after - before));
    process.Stop(SIGTERM);
}

struct Steps {
    double RowBytes = 0;   // per row moved
    double PageBytes = 0;  // per page step
    double PageRows = 0;
};

// The viewer: three PgDn from the top, then Down taps (each a few rows,
// one per frame).
Steps ViewerSteps(const std::string& viewer, const Terminal& terminal) {
    PtyProcess process({viewer}, terminal.Environment, 80, 25);
    std::string ignored;
    process.ReadFor(1500, ignored);
    process.ReadUntilQuiet(QuietMs);
    Steps steps;
    size_t bytes = 0, rows = 0;
    for (int i = 0; i < 3; ++i) {
        process.Write("\x1b[6~");
        std::string out = process.ReadUntilQuiet(QuietMs);
        bytes += out.size();
        rows += ScrolledRows(out);
    }
    steps.PageBytes = static_cast<double>(bytes) / 3;
    steps.PageRows = static_cast<double>(rows) / 3;
    bytes = rows = 0;
    for (int i = 0; i < 5; ++i) {
        process.Write("\x1b[B");
        std::string out = process.ReadUntilQuiet(QuietMs);
        bytes += out.size();
        rows += ScrolledRows(out);
    }
    steps.RowBytes = rows ? static_cast<double>(bytes) / static_cast<double>(rows) : 0;
    process.Stop(SIGTERM);
    return steps;
}

// less -R on the document as a coloured text file: three PgDn (a window
// each) from the top, then Down (a line each) in the encoding of its
// keypad mode.
Steps PagerSteps(const std::string& file, const Terminal& terminal) {
    std::vector<std::string> environment = terminal.Environment;
    environment.insert(environment.end(), {"LESS=", "LESSOPEN=", "LESSCLOSE=", "LESSHISTFILE=-", "LESSKEYIN=/dev/null"});
    PtyProcess process({"less", "-R", file}, environment, 80, 25);
    std::string start = process.ReadUntilQuiet(500);
    std::string down = start.find("\x1b[?1h") != std::string::npos ? "\x1bOB" : "\x1b[B";
    Steps steps;
    size_t bytes = 0;
    for (int i = 0; i < 3; ++i) {
        process.Write("\x1b[6~");
        bytes += process.ReadUntilQuiet(QuietMs).size();
    }
    steps.PageBytes = static_cast<double>(bytes) / 3;
    steps.PageRows = 24;
    bytes = 0;
    for (int i = 0; i < 5; ++i) {
        process.Write(down);
        bytes += process.ReadUntilQuiet(QuietMs).size();
    }
    steps.RowBytes = static_cast<double>(bytes) / 5;
    process.Write("q");
    process.Stop(SIGTERM);
    return steps;
}

void ScrollBytes(const std::string& viewer) {
    std::printf("bytes written per step, 80 x 25: three page steps from the top, then row steps\n");
    std::printf("  %-11s %11s %11s %24s %24s\n", "colours", "viewer row", "less row", "viewer page (per row)",
                "less page (per row)");
    for (const Terminal& terminal : Terminals) {
        char path[] = "/tmp/tolv-document-XXXXXX";
        int fd = mkstemp(path);
        std::string text = DocumentText(terminal.Depth);
        ssize_t written = write(fd, text.data(), text.size());
        close(fd);
        if (written != static_cast<ssize_t>(text.size())) {
            std::fprintf(stderr, "terminal_figures: cannot write %s\n", path);
            continue;
        }
        Steps viewerSteps = ViewerSteps(viewer, terminal);
        Steps pagerSteps = PagerSteps(path, terminal);
        unlink(path);
        std::printf("  %-11s %11.1f %11.1f %10.0f: %2.0f rows (%5.1f) %10.0f: %2.0f rows (%5.1f)\n",
                    ColourDepthName(terminal.Depth), viewerSteps.RowBytes, pagerSteps.RowBytes, viewerSteps.PageBytes,
                    viewerSteps.PageRows, viewerSteps.PageBytes / viewerSteps.PageRows, pagerSteps.PageBytes,
                    pagerSteps.PageRows, pagerSteps.PageBytes / pagerSteps.PageRows);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string viewer = argc > 1 ? argv[1] : TOLV_NFO_PATH;
    if (access(viewer.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "terminal_figures: %s is not an executable viewer\n", viewer.c_str());
        return 2;
    }
    FirstFrame(viewer);
    IdleProcessor(viewer);
    HeldKeyProcessor(viewer);
    ScrollBytes(viewer);
    return 0;
}
