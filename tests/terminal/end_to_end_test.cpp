// The terminal viewer run for real in a tmux pane: the pane, read back with
// its colours, shows what the simulated monitor shows for the same keys,
// and the terminal is given back as it was, after Esc and after signals.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "host/loader/program_loader.h"
#include "host/compiler/compile_run.h"
#include "host/compiler/sauce_record.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/input_decoder.h"
#include "tests/support/case_name.h"
#include "tests/terminal/pane_reading.h"
#include "tests/terminal/simulated_screens.h"
#include "tests/support/test_directory.h"
#include "tests/terminal/tmux_pane.h"
#include "host/cp437/cp437.h"

namespace {

constexpr int64_t Ms = 1000000;
constexpr int ScreenWaitMs = 8000;

// The terminal modes tmux keeps for the pane that the viewer changes.
const char ModeFormat[] =
    "#{alternate_on} #{cursor_flag} #{wrap_flag} #{scroll_region_upper} #{scroll_region_lower} "
    "#{keypad_cursor_flag} #{keypad_flag} #{origin_flag} #{insert_flag} #{mouse_standard_flag} #{mouse_sgr_flag}";

struct Environment {
    const char* Settings;  // what the viewer is started with
    ColourDepth Depth;
};

const Environment Direct{"TERM=xterm-256color COLORTERM=truecolor", ColourDepth::Direct};

// The keys of the script, and when the simulated PC is looked at: after
// the bar has slid in, then after each key.
const std::vector<ScriptedTap> Taps = {{KeyGreyPgDn, 2000 * Ms}, {KeyGreyEnd, 3000 * Ms}, {KeyGreyPgUp, 3500 * Ms},
                                       {KeyGreyHome, 4500 * Ms}, {KeyEsc, 5000 * Ms}};
const std::vector<int64_t> Checkpoints = {1900 * Ms, 2900 * Ms, 3400 * Ms, 4400 * Ms, 4900 * Ms};
const char* const KeyNames[] = {"PgDn", "End", "PgUp", "Home"};

const std::vector<TextScreen>& Expected() {
    static const std::vector<TextScreen> Screens = SimulatedScreens(Taps, Checkpoints);
    return Screens;
}

// A viewer started from a script in a shell in a pane; the script notes the
// terminal settings before and after, the process id and the exit status.
class ViewerRun {
public:
    ViewerRun(int columns, int rows) : Pane(columns, rows), Dir(MakeTemporaryDirectory()) {}
    ~ViewerRun() {
        for (const char* name : {"/run.sh", "/before", "/after", "/pid", "/rc"}) {
            std::remove((Dir + name).c_str());
        }
        rmdir(Dir.c_str());
    }

    void Start(const Environment& environment, const std::string& arguments = "") {
        Depth = environment.Depth;
        ModesBefore = Pane.Format(ModeFormat);
        std::ofstream script(Dir + "/run.sh");
        // A crash leaves no core file in the pane's folder.
        script << "ulimit -c 0\n"
               << "stty -g > " << Dir << "/before\n"
               << "env " << environment.Settings << " sh -c 'echo $$ > " << Dir << "/pid; exec " << TOLV_NFO_PATH
               << " " << arguments << "'\n"
               << "echo rc=$? > " << Dir << "/rc\n"
               << "stty -g > " << Dir << "/after\n";
        script.close();
        Pane.Type("clear");
        Pane.Type("sh " + Dir + "/run.sh");
    }

    // Waits until the bar has slid in, with the view at the top. The
    // terminal's rows stop changing a few slide steps before the slide
    // ends; a key pressed from then on is still seen, as no press is lost.
    std::string WaitForStart() { return WaitForScreen(Expected()[0]); }

    // Waits until the pane shows `screen`; otherwise the last difference.
    std::string WaitForScreen(const TextScreen& screen, int timeoutMs = ScreenWaitMs) {
        std::string difference;
        WaitUntil(
            [&] {
                difference = PaneDifference(ReadPane(Pane.Capture(true)), screen, Depth);
                return difference.empty();
            },
            timeoutMs);
        return difference.empty() ? "" : difference + "\n" + PaneText(ReadPane(Pane.Capture(true)));
    }

    // Waits for the script to finish; the viewer's exit status, -1 if none.
    int WaitForEnd() {
        std::string rc;
        WaitUntil(
            [&] {
                rc = ReadFileBytes(Dir + "/rc");
                return rc.find('\n') != std::string::npos && !ReadFileBytes(Dir + "/after").empty();
            },
            5000);
        return rc.rfind("rc=", 0) == 0 ? std::stoi(rc.substr(3)) : -1;
    }

    int Pid() {
        std::string pid;
        WaitUntil([&] { return !(pid = ReadFileBytes(Dir + "/pid")).empty(); }, 3000);
        return pid.empty() ? -1 : std::stoi(pid);
    }

    // The terminal settings and the pane's modes are as before the viewer.
    void ExpectGivenBack() {
        EXPECT_EQ(ReadFileBytes(Dir + "/after"), ReadFileBytes(Dir + "/before")) << "terminal settings";
        EXPECT_EQ(Pane.Format(ModeFormat), ModesBefore) << "pane modes (" << ModeFormat << ")";
    }

    TmuxPane Pane;
    std::string Dir;
    ColourDepth Depth = ColourDepth::Direct;
    std::string ModesBefore;
};

// The closing screen's rows as the simulated PC leaves them.
std::vector<TextLine> ClosingRows(int& rows) {
    SimulatedPc pc;
    pc.RecordTrace(false);
    pc.Keys().Tap(KeyEsc, 1500 * Ms);
    RunProgram(pc);
    rows = pc.CursorRow() - 1;
    std::vector<TextLine> lines;
    for (int row = 0; row < rows; ++row) {
        lines.push_back(LineAt(pc.TextMemory(), row * 160));
    }
    return lines;
}

// Below the line that started the script, the closing screen's lines in
// their colours on the terminal's own background, then the prompt.
void ExpectClosingLinesAndPrompt(ViewerRun& run) {
    int rows = 0;
    std::vector<TextLine> closing = ClosingRows(rows);
    ASSERT_EQ(rows, 8) << "the cursor is left on row 9";
    std::vector<PaneRow> pane = ReadPane(run.Pane.Capture(true));
    // The line that started the script; on a loaded machine the shell may
    // not have echoed it yet when the script began, and then the closing
    // screen starts under the prompt line before its title.
    size_t first = 0;
    while (first < pane.size() && PaneText({pane[first]}).find("run.sh") == std::string::npos) {
        ++first;
    }
    if (first == pane.size()) {
        first = 0;
        while (first + 1 < pane.size() && PaneText({pane[first + 1]}).rfind("tolvanmere-sounds nfo reader", 0) != 0) {
            ++first;
        }
    }
    ASSERT_LT(first + rows + 1, pane.size()) << PaneText(pane);
    for (int row = 0; row < rows; ++row) {
        const PaneRow& got = pane[first + 1 + row];
        for (int column = 0; column < TextColumns; ++column) {
            const TextCell& want = closing[row][column];
            if (IsBlankGlyph(want.Character)) {
                EXPECT_TRUE(column >= static_cast<int>(got.size()) || got[column].Glyph == ' ');
                continue;
            }
            ASSERT_LT(column, static_cast<int>(got.size())) << "closing row " << row + 1;
            EXPECT_EQ(got[column].Glyph, Cp437ToUnicode(want.Character)) << "row " << row + 1 << " column " << column + 1;
            EXPECT_EQ(got[column].Foreground, ForegroundParameters(run.Depth, want.Attribute & 0x0F))
                << "row " << row + 1 << " column " << column + 1;
            EXPECT_EQ(got[column].Background, "") << "row " << row + 1 << " column " << column + 1;
        }
    }
    std::string prompt = PaneText({pane[first + 1 + rows]});
    EXPECT_EQ(prompt, "$ \n") << PaneText(pane);
}

TEST(TerminalViewer, KeysShowWhatTheSimulatedMonitorShows) {
    ViewerRun run(80, 25);
    ASSERT_TRUE(run.Pane.Started());
    run.Start(Direct);
    ASSERT_EQ(run.WaitForStart(), "") << "after the bar has slid in";
    for (size_t step = 0; step < 4; ++step) {
        run.Pane.Press(KeyNames[step]);
        ASSERT_EQ(run.WaitForScreen(Expected()[step + 1]), "") << "after " << KeyNames[step];
    }
    // Ctrl-C, like Ctrl-Break, ends nothing: the key after it still moves
    // the view.
    run.Pane.Press("C-c");
    run.Pane.Press("End");
    ASSERT_EQ(run.WaitForScreen(Expected()[2]), "") << "End after Ctrl-C";
    EXPECT_EQ(run.Pane.Format("#{alternate_on}"), "1\n");
    run.Pane.Press("Escape");
    EXPECT_EQ(run.WaitForEnd(), 0);
    run.ExpectGivenBack();
    ExpectClosingLinesAndPrompt(run);
}

// The first view with the document from row `top` on.
TextScreen ViewAt(int top) {
    TextScreen screen = Expected()[0];
    for (int row = 0; row < 23; ++row) {
        screen[row] =
            LineAt(std::vector<uint8_t>(DocumentImage, DocumentImage + DocumentImageBytes), (top + row) * 160);
    }
    return screen;
}

// Where the terminal reports no releases (tmux), each press moves one row,
// the arrows and a pager's keys alike, and the next press another: a press
// played as a tap of a few frames would have moved on past the row the
// test waits for by the time the next press comes. Space and b step a
// page (less than a page from the top, PgUp goes to the top), G and g go
// to the last and first, q leaves.
TEST(TerminalViewer, APressMovesOneRow) {
    ViewerRun run(80, 25);
    ASSERT_TRUE(run.Pane.Started());
    run.Start(Direct);
    ASSERT_EQ(run.WaitForStart(), "");
    const int last = DocumentImageBytes / 160 - 23;
    struct Step {
        const char* Key;
        int Top;
    };
    for (const Step& step : {Step{"Down", 1}, Step{"j", 2}, Step{"Down", 3}, Step{"k", 2}, Step{"Up", 1},
                             Step{"Space", 24}, Step{"b", 0}, Step{"G", last}, Step{"k", last - 1},
                             Step{"g", 0}, Step{"j", 1}}) {
        run.Pane.Press(step.Key);
        ASSERT_EQ(run.WaitForScreen(ViewAt(step.Top)), "") << "after " << step.Key << ": row " << step.Top;
    }
    run.Pane.Press("q");
    EXPECT_EQ(run.WaitForEnd(), 0);
    run.ExpectGivenBack();
}

// Esc pressed while the bar is still sliding in, before the program reads
// the keyboard, ends the viewer once it does.
TEST(TerminalViewer, APressBeforeTheProgramLooksIsSeen) {
    ViewerRun run(80, 25);
    ASSERT_TRUE(run.Pane.Started());
    run.Start(Direct);
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<PaneRow> pane = ReadPane(run.Pane.Capture(true));
            return pane.size() >= TextRows && !pane[TextRows - 1].empty() &&
                   pane[TextRows - 1][0].Glyph == Cp437ToUnicode(0xDA);
        },
        ScreenWaitMs))
        << "the bar's top row coming into sight";
    run.Pane.Press("Escape");
    EXPECT_EQ(run.WaitForEnd(), 0);
    run.ExpectGivenBack();
}

// The mouse wheel, which the viewer has the terminal report while it runs:
// a notch down is WheelRows presses of Down, a notch up as many of Up; the
// view moves on and back by about that many rows, as many presses of the
// keys would move it. The terminal's mouse reporting is given back with the
// rest of its modes.
TEST(TerminalViewer, TheWheelMovesRows) {
    ViewerRun run(80, 25);
    ASSERT_TRUE(run.Pane.Started());
    run.Start(Direct);
    ASSERT_EQ(run.WaitForStart(), "");
    EXPECT_EQ(run.Pane.Format("#{mouse_standard_flag} #{mouse_sgr_flag}"), "1 1\n") << "mouse reporting is on";
    const std::vector<uint8_t> image(DocumentImage, DocumentImage + DocumentImageBytes);
    // The row the view starts from, once the pane shows one other than
    // `before` and has stood still; -1 if it shows none of the first 40.
    const auto viewRow = [&](int before) {
        int row = -1;
        std::string last;
        WaitUntil(
            [&] {
                const std::string pane = run.Pane.Capture(true);
                const bool still = pane == last;
                last = pane;
                row = -1;
                for (int from = 0; from < 40 && row < 0; ++from) {
                    TextScreen screen = Expected()[0];
                    for (int line = 0; line < 23; ++line) screen[line] = LineAt(image, (from + line) * 160);
                    if (PaneDifference(ReadPane(pane), screen, ColourDepth::Direct).empty()) row = from;
                }
                return still && row >= 0 && row != before;
            },
            ScreenWaitMs);
        return row;
    };
    // A wheel notch as the terminal reports it: CSI < 65 ; column ; row M.
    const auto wheel = [&](const char* button) {
        std::vector<std::string> keys{"send-keys", "-H"};
        for (const char c : std::string("\x1b[<") + button + ";40;10M") {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
            keys.push_back(hex);
        }
        run.Pane.Tmux(keys);
    };
    ASSERT_EQ(viewRow(-1), 0);
    wheel("65");
    const int down = viewRow(0);
    EXPECT_GE(down, WheelRows) << "a notch down";
    EXPECT_LE(down, 4 * WheelRows) << "a notch down";
    wheel("64");
    const int up = viewRow(down);
    EXPECT_GE(up, 0) << "a notch up";
    EXPECT_LT(up, down) << "a notch up";
    run.Pane.Press("Escape");
    EXPECT_EQ(run.WaitForEnd(), 0);
    run.ExpectGivenBack();
}

// A document and a texts file named on the command line: the viewer shows
// that document, End its last rows, and the closing lines are the texts
// file's.
TEST(TerminalViewer, OpensADocumentGivenOnTheCommandLine) {
    const std::string document = EXAMPLE_DIR "/harrowdeep.ans", texts = EXAMPLE_DIR "/harrowdeep.texts";
    CompileOptions options;
    options.Document = document;
    options.Texts = texts;
    options.Quiet = true;
    const CompileResult compiled = RunCompiler(options);
    ASSERT_EQ(compiled.Status, 0) << compiled.Faults;
    const std::vector<TextScreen> expected = SimulatedScreens(
        {{KeyGreyEnd, 2000 * Ms}, {KeyEsc, 3000 * Ms}}, {1900 * Ms, 2900 * Ms}, "", &compiled.Carried);
    ViewerRun run(80, 25);
    ASSERT_TRUE(run.Pane.Started());
    run.Start(Direct, "--texts=" + texts + " " + document);
    ASSERT_EQ(run.WaitForScreen(expected[0]), "") << "the first view of the document, the bar slid in";
    WaitUntil(
        [&] {
            run.Pane.Press("End");
            return run.WaitForScreen(expected[1], 500).empty();
        },
        ScreenWaitMs);
    ASSERT_EQ(run.WaitForScreen(expected[1]), "") << "End: the document's last 23 rows";
    run.Pane.Press("Escape");
    EXPECT_EQ(run.WaitForEnd(), 0);
    const std::string pane = PaneText(ReadPane(run.Pane.Capture(true)));
    EXPECT_NE(pane.find("harrowdeep information file, spring 1997"), std::string::npos) << pane;
    EXPECT_NE(pane.find("see you at the weir."), std::string::npos) << pane;
}

// After Esc on someone else's art, what stays on the screen names that art
// from its SAUCE record, or nothing, and nothing of the project's own;
// also for art read from standard input, with the keys from the terminal.
TEST(TerminalViewer, SomeoneElsesArtEndsWithItsSauceLinesOnly) {
    TestDirectory dir;
    const std::string art = "\x1b[1;36mWINTER ART\x1b[0m\r\n";
    SauceRecord sauce;
    sauce.Title = "Winter Gathering";
    sauce.Author = "nobody";
    sauce.Group = "elsewhere";
    sauce.DataType = static_cast<uint8_t>(SauceDataType::Character);
    sauce.FileType = SauceAnsiFile;
    sauce.FileSize = static_cast<uint32_t>(art.size());
    struct Case {
        std::string Path;
        std::vector<std::string> Lines;
    };
    const std::string signedArt = dir.Write("signed.ans", art + EncodeSauce(sauce));
    const std::vector<std::string> signedLines{"Winter Gathering", "author: nobody", "group : elsewhere"};
    // The last from standard input, the keys from the terminal.
    for (const Case& c : {Case{signedArt, signedLines}, Case{dir.Write("plain.ans", art), {}},
                          Case{"< " + signedArt, signedLines}}) {
        ViewerRun run(80, 25);
        ASSERT_TRUE(run.Pane.Started());
        run.Start(Direct, c.Path);
        ASSERT_TRUE(WaitUntil([&] { return run.Pane.Capture(false).find("WINTER ART") != std::string::npos; },
                              ScreenWaitMs));
        run.Pane.Press("Escape");
        EXPECT_EQ(run.WaitForEnd(), 0);
        std::string pane = PaneText(ReadPane(run.Pane.Capture(true)));
        // The lines between the one that started the script and the prompt,
        // blank ones left out. On a loaded machine the shell's `clear` may
        // wipe the echo of the line that started the script; then every
        // line but the prompts.
        const size_t script = pane.find("run.sh");
        const bool echoed = script != std::string::npos;
        std::istringstream rows(echoed ? pane.substr(script) : pane);
        std::vector<std::string> left;
        std::string row;
        if (echoed) std::getline(rows, row);
        while (std::getline(rows, row)) {
            if (row.rfind("$ ", 0) == 0) {
                if (echoed) break;
                continue;
            }
            if (row.find_first_not_of(' ') != std::string::npos) left.push_back(row);
        }
        EXPECT_EQ(left, c.Lines) << pane;
        EXPECT_EQ(pane.find("tolvanmere"), std::string::npos) << pane;
        EXPECT_EQ(pane.find("/TOLV"), std::string::npos) << pane;
    }
}

class Depths : public testing::TestWithParam<Environment> {};

TEST_P(Depths, ColoursOfTheDepth) {
    ViewerRun run(80, 25);
    ASSERT_TRUE(run.Pane.Started());
    run.Start(GetParam());
    EXPECT_EQ(run.WaitForStart(), "");
    run.Pane.Press("Escape");
    EXPECT_EQ(run.WaitForEnd(), 0);
    run.ExpectGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Terminals, Depths,
                         testing::Values(Environment{"TERM=xterm-256color COLORTERM=", ColourDepth::Indexed256},
                                         Environment{"TERM=xterm COLORTERM=", ColourDepth::Basic16}),
                         [](const testing::TestParamInfo<Environment>& info) {
                             return CaseName(ColourDepthName(info.param.Depth));
                         });

struct SignalCase {
    const char* Name;
    int Signal;
};

class Signals : public testing::TestWithParam<SignalCase> {};

// Ended from outside or by a crash, the viewer gives the terminal back
// and ends by that signal.
TEST_P(Signals, GiveTheTerminalBack) {
    ViewerRun run(80, 25);
    ASSERT_TRUE(run.Pane.Started());
    run.Start(Direct);
    // Into the bar's slide: the bar has come into sight on the last row, its
    // top row first, then its bottom row.
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<PaneRow> pane = ReadPane(run.Pane.Capture(true));
            if (pane.size() < TextRows || pane[TextRows - 1].empty()) {
                return false;
            }
            char32_t first = pane[TextRows - 1][0].Glyph;
            return first == Cp437ToUnicode(0xDA) || first == Cp437ToUnicode(0xC0);
        },
        ScreenWaitMs))
        << PaneText(ReadPane(run.Pane.Capture(true)));
    int pid = run.Pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, GetParam().Signal), 0);
    EXPECT_EQ(run.WaitForEnd(), 128 + GetParam().Signal);
    run.ExpectGivenBack();
}

// Every signal whose default action ends a process: those sent from
// outside, and those of a crash.
INSTANTIATE_TEST_SUITE_P(Endings, Signals,
                         testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Hangup", SIGHUP},
                                         SignalCase{"Interrupt", SIGINT}, SignalCase{"Quit", SIGQUIT},
                                         SignalCase{"User1", SIGUSR1}, SignalCase{"User2", SIGUSR2},
                                         SignalCase{"Alarm", SIGALRM}, SignalCase{"VirtualAlarm", SIGVTALRM},
                                         SignalCase{"Profiling", SIGPROF}, SignalCase{"CpuLimit", SIGXCPU},
                                         SignalCase{"FileSizeLimit", SIGXFSZ}, SignalCase{"StackFault", SIGSTKFLT},
                                         SignalCase{"Power", SIGPWR}, SignalCase{"InputOutput", SIGIO},
                                         SignalCase{"RealTime", SIGRTMIN + 1}, SignalCase{"Segv", SIGSEGV},
                                         SignalCase{"Bus", SIGBUS}, SignalCase{"Fpe", SIGFPE},
                                         SignalCase{"Ill", SIGILL}, SignalCase{"Abort", SIGABRT},
                                         SignalCase{"Trap", SIGTRAP}, SignalCase{"Sys", SIGSYS}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return info.param.Name; });

// Too small a terminal is told what size is needed; made large enough, it
// shows the screen.
TEST(TerminalViewer, TooSmallThenResized) {
    ViewerRun run(60, 20);
    ASSERT_TRUE(run.Pane.Started());
    run.Start(Direct);
    std::string text;
    bool told = WaitUntil(
        [&] {
            text = run.Pane.Capture(false);
            std::string joined;
            for (char c : text) {
                joined += c == '\n' ? ' ' : c;
            }
            return joined.find("at least 80 columns and 25 rows; this one has 60 columns and 20 rows") !=
                   std::string::npos;
        },
        3000);
    EXPECT_TRUE(told) << text;
    run.Pane.Resize(80, 25);
    EXPECT_EQ(run.WaitForStart(), "");
    run.Pane.Press("Escape");
    EXPECT_EQ(run.WaitForEnd(), 0);
}

}  // namespace
