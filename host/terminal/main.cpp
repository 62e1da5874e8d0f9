// tolv_nfo: the viewer in a terminal. Runs the viewer program on the
// simulated PC in real time and shows it in the terminal it is started in,
// with the build's own document or the one named (see viewer_arguments.h
// for the command line). With standard output not a terminal, it writes
// the document there as text instead, as a pager does.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/command_line/option_table.h"
#include "host/compiler/standard_output.h"
#include "host/terminal/colour_depth.h"
#include "host/terminal/live_session.h"
#include "host/terminal/signal_guard.h"
#include "host/terminal/terminal_device.h"
#include "host/terminal/terminal_modes.h"
#include "host/terminal/viewer_arguments.h"

namespace {

constexpr const char* Tool = "tolv_nfo";

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", Tool, message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ViewerArguments viewer;
    CarriedData carried;
    std::string error;
    if (!ParseViewerArguments(argc - 1, argv + 1, isatty(STDIN_FILENO) == 1, viewer, error)) {
        return Fail(error + "; " + HelpHint(Tool));
    }
    if (viewer.Help) {
        std::fputs(ViewerUsage().c_str(), stdout);
        return 0;
    }
    if (viewer.Version) {
        std::fputs(VersionLine(Tool).c_str(), stdout);
        return 0;
    }
    if (isatty(STDOUT_FILENO) != 1) {
        std::string text;
        if (!DocumentText(viewer, text, error)) {
            return Fail(error);
        }
        if (!WriteStandardOutput(text, error) || !CloseStandardOutput(error)) {
            std::fprintf(stderr, "%s: %s\n", Tool, error.c_str());
            return 1;
        }
        return 0;
    }
    int closingRows = -1;
    if (!MakeViewerData(viewer, carried, closingRows, error)) {
        return Fail(error);
    }
    if (carried.OwnFont) {
        std::fprintf(stderr, "tolv_nfo: %s: the terminal shows code page %d's characters in Unicode; it cannot draw "
                             "the document's own font\n", viewer.Options.Document.c_str(), carried.CodePage);
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == 0) {
        return Fail("TERM is not set, so the type of the terminal is unknown");
    }
    if (std::strcmp(term, "dumb") == 0) {
        return Fail("cannot draw on a terminal of type \"dumb\" (TERM): it places no cursor and shows no colour");
    }
    TerminalDevice terminal;
    if (!terminal.Open(error)) {
        return Fail(error);
    }
    SignalGuard::Install(terminal.Fd(), terminal.Original(), LeaveViewerModes(false), LeaveViewerModes(true));
    if (!terminal.EnterRawMode(error)) {
        return Fail(error);
    }
    LiveSession session(terminal, DetectColourDepth(std::getenv("COLORTERM"), term));
    LiveOutcome outcome = session.Run(viewer.Tail, std::move(carried), closingRows);
    if (outcome.EndingSignal != 0) {
        SignalGuard::DieOf(outcome.EndingSignal);
    }
    if (!outcome.Exited) {
        return Fail("the program ended without returning to DOS: " + outcome.Why);
    }
    return outcome.ExitCode;
}
