// Both tools run as a shell runs them, with standard input and standard
// output each a terminal (a pseudo-terminal of the test's own) or a file:
// for each convention of the command line, what they write where and the
// exit code.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/test_directory.h"

namespace {

struct Outcome {
    std::string Out;  // standard output, carriage returns of a terminal left out
    std::string Err;
    // The exit code, or 128 plus the signal number if a signal ended the program, as a shell
    // reports it: SIGKILL (9) gives 137. It stays -1 when no pseudo-terminal could be opened.
    int Status = -1;
};

// Runs `argv` in `dir` with TERM set to `term`, standard input a terminal
// or the file "input" of `dir` holding `input`, standard output a terminal
// or a file.
Outcome Run(const TestDirectory& dir, const std::vector<std::string>& argv, bool inputTerminal,
            const std::string& input, bool outputTerminal, const char* term = "xterm-256color") {
    // Written in either case, but opened only when standard input is not the terminal.
    const std::string inputPath = dir.Write("input", input);
    const std::string outputPath = dir.File("output"), errorPath = dir.File("error");
    int master = -1, slave = -1;
    // Rows come first in winsize: 25 rows of 80 columns.
    winsize size{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "openpty: " << errno;
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // A process can take a controlling terminal only as the leader of a session that has none.
        // setsid makes the child such a leader, so it has to come before TIOCSCTTY; after both,
        // /dev/tty in the tool means this pseudo-terminal and not the one the tests were started
        // from.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        const int in = inputTerminal ? slave : open(inputPath.c_str(), O_RDONLY);
        const int out = outputTerminal ? slave : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard error is a file even when standard output is the terminal, so that the two can
        // be checked apart.
        const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Lets the cases name their documents without a folder, as in "art.ans". The tool's own
        // path is resolved after this too, so a relative one would be looked up in the test
        // directory.
        chdir(dir.File("").c_str());
        setenv("TERM", term, 1);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        // execv finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv fails. _exit leaves without running the exit handlers or flushing
        // the stdio buffers that the child copied from the test process; 127 is the code a shell
        // gives for a command it cannot find.
        _exit(127);
    }
    // The parent's copy has to go before the loop below: while any descriptor of the slave side is
    // open, reading the master waits for more instead of failing, and the loop would never end.
    close(slave);
    Outcome outcome;
    std::string terminal;
    char buffer[4096];
    // Runs even when standard output is a file, as the child still holds the slave side until it
    // exits. Reading comes before waitpid because a program that writes more than the terminal
    // buffers would block, and waiting for it first would then never finish.
    for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;  // EIO once the program has closed the terminal
        terminal.append(buffer, static_cast<size_t>(got));
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::string out = outputTerminal ? terminal : ReadFileBytes(outputPath);
    if (outputTerminal) {
        // The terminal turns each line feed written to it into a carriage return and a line feed.
        // Dropping the carriage returns lets the same expected text serve for a terminal and for a
        // file; any that the tool wrote itself go too.
        std::string kept;
        for (char c : out) {
            if (c != '\r') kept += c;
        }
        out = kept;
    }
    outcome.Out = out;
    outcome.Err = ReadFileBytes(errorPath);
    return outcome;
}

// Small ANSI art with a SAUCE-less red word.
const char Art[] = "\x1b[1;31mHELLO\x1b[0m there\r\n";

// One row of the tables below: how a tool is started and what it must give back. Name becomes part
// of the test's name, so within a table it has to be unique and made of letters and digits.
struct Case {
    const char* Name;
    std::vector<std::string> Arguments;  // after the tool's path
    bool InputTerminal;
    bool OutputTerminal;
    const char* OutContains;  // "" for an empty standard output
    std::string ErrIs;        // standard error exactly, or "*" for any
    int Status;
};

// googletest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.Name; }

// Empty fixtures, one for each tool, so that each can be instantiated with a table of its own.
class NfoCompile : public testing::TestWithParam<Case> {};
class TolvNfo : public testing::TestWithParam<Case> {};

// Runs one case in a fresh directory. The same art is in "art.ans" and in the standard input file,
// so "HELLO" is expected whichever of them the tool reads.
void Check(const char* tool, const Case& c) {
    TestDirectory dir;
    dir.Write("art.ans", Art);
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    // With TERM "dumb" the viewer refuses to draw and exits with a message; on a terminal it could
    // draw on, it would wait for keys that nobody presses here.
    const Outcome got = Run(dir, argv, c.InputTerminal, Art, c.OutputTerminal, "dumb");
    EXPECT_EQ(got.Status, c.Status) << got.Err;
    // An empty text is found in every string, so a search would pass whatever was written; an
    // empty expectation is therefore compared exactly.
    if (*c.OutContains == 0) {
        EXPECT_EQ(got.Out, "");
    } else {
        EXPECT_NE(got.Out.find(c.OutContains), std::string::npos) << got.Out.substr(0, 400);
    }
    if (c.ErrIs != "*") {
        EXPECT_EQ(got.Err, c.ErrIs);
    }
}

TEST_P(NfoCompile, AsAShellRunsIt) { Check(NFO_COMPILE_PATH, GetParam()); }
TEST_P(TolvNfo, AsAShellRunsIt) { Check(TOLV_NFO_PATH, GetParam()); }

// Ends the messages about a wrongly written command line. A document that cannot be read is
// reported without it.
const char CompileHint[] = "; try 'nfo_compile --help'\n";
const char ViewerHint[] = "; try 'tolv_nfo --help'\n";

// In this table a wrong command line gives 2 and an unreadable document 1, while the warnings
// about DOS names leave the status at 0. "MZ" is the signature that opens a DOS executable, which
// shows that the viewer program itself went to standard output.
INSTANTIATE_TEST_SUITE_P(
    Table, NfoCompile,
    testing::Values(
        Case{"Help", {"--help"}, true, true, "usage: nfo_compile [OPTIONS] DOCUMENT", "", 0},
        Case{"HelpShort", {"-h"}, false, false, "  --exe=FILE ", "", 0},
        Case{"Version", {"--version"}, true, false, "nfo_compile 1.", "", 0},
        Case{"ValueAsNextWord", {"--terminal", "-", "art.ans"}, true, false, "HELLO", "*", 0},
        Case{"DocumentFromStandardInput", {"--terminal=-", "-"}, false, false, "HELLO", "*", 0},
        Case{"ViewerToStandardOutput", {"--quiet", "--exe=-", "art.ans"}, true, false, "MZ", "", 0},
        Case{"UnknownOption", {"--frob", "art.ans"}, true, true, "",
             (std::string("nfo_compile: --frob: no such option") + CompileHint), 2},
        Case{"ValueMissing", {"art.ans", "--exe"}, true, true, "",
             (std::string("nfo_compile: --exe: expected FILE after it") + CompileHint), 2},
        Case{"NoDocument", {}, true, true, "", (std::string("nfo_compile: no document named") + CompileHint), 2},
        Case{"TwoOnStandardOutput", {"--exe=-", "--bin=-", "art.ans"}, true, false, "",
             (std::string("nfo_compile: -: standard output is named for two outputs; it can take one") + CompileHint)
,
             2},
        Case{"MissingDocument", {"--quiet", "none.ans"}, true, true, "",
             "nfo_compile: none.ans: cannot be read: No such file or directory\n", 1},
        Case{"NameDosCannotHold", {"--quiet", "--exe", "our viewer.exe", "art.ans"}, true, true, "",
             "nfo_compile: warning: our viewer.exe: DOS cannot hold the name \"our viewer.exe\" (8 characters, a dot "
             "and 3, of A-Z, 0-9 and !#$%&'()-@^_`{}~); it sees the file as OURVIE~1.EXE\n",
             0},
        Case{"NameDosCannotStart", {"--quiet", "--exe=VIEWER.BIN", "art.ans"}, true, true, "",
             "nfo_compile: warning: VIEWER.BIN: DOS starts a program only from a name ending in .EXE\n", 0}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.Name; });

// With standard output a terminal, tolv_nfo draws (here refused, as TERM
// is "dumb"); with standard output a file it writes the document there.
INSTANTIATE_TEST_SUITE_P(
    Table, TolvNfo,
    testing::Values(
        Case{"Help", {"--help"}, true, true, "usage: tolv_nfo [OPTIONS] [DOCUMENT] [ARGUMENTS]", "", 0},
        Case{"HelpShortToAFile", {"-h"}, true, false, "j, k a row", "", 0},
        Case{"Version", {"--version"}, false, false, "tolv_nfo 1.", "", 0},
        Case{"DrawsOnATerminal", {"art.ans"}, true, true, "",
             "tolv_nfo: cannot draw on a terminal of type \"dumb\" (TERM): it places no cursor and shows no colour\n",
             2},
        Case{"WritesTheDocumentToAFile", {"art.ans"}, true, false, "HELLO", "", 0},
        Case{"ReadsStandardInput", {}, false, false, "HELLO", "", 0},
        Case{"ReadsStandardInputWithASwitch", {"/tolv"}, false, false, "HELLO", "", 0},
        Case{"DashIsStandardInput", {"-"}, false, false, "HELLO", "", 0},
        Case{"OwnDocumentToAFile", {}, true, false, "tolvanmere", "", 0},
        Case{"ValueAsNextWord", {"--format", "ansi", "art.ans"}, true, false, "HELLO", "", 0},
        Case{"UnknownOption", {"--exe=A.EXE", "art.ans"}, true, true, "",
             (std::string("tolv_nfo: --exe=A.EXE: no such option") + ViewerHint), 2},
        Case{"WrongValue", {"--blink", "on", "art.ans"}, true, false, "",
             (std::string("tolv_nfo: --blink on: expected --blink=keep, --blink=fold or --blink=ice") + ViewerHint)
,
             2},
        Case{"MissingDocument", {"none.ans"}, true, false, "",
             "tolv_nfo: none.ans: cannot be read: No such file or directory\n", 2}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.Name; });

}  // namespace
