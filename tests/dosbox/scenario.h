// The scenario files of the end-to-end suite: one run of the viewer from the
// DOS prompt, written once and played twice, by the driver in DOSBox (through
// xdotool, in real time) and on the simulated PC (through its keyboard
// model, in virtual time), on the same timetable.
//
// One step a line; "#" starts a comment; the comment lines before the first
// step are the scenario's title. Times are in seconds.
//
//   launch COMMAND...      typed at the DOS prompt, then Enter: "tolv_nfo"
//                          with any arguments, or "runv" with any arguments,
//                          the batch file that runs the viewer with them and
//                          writes its exit code to RESULT.TXT
//   first-view NAME        (right after launch) the screen at once, before
//                          the status bar has come in: the first of the
//                          captures taken in quick succession after Enter
//                          (NAME.1.png, NAME.2.png, ...) that shows the viewer
//   tap KEY [COUNT]        taps, each after the last one's movement is over
//   hold KEY SECONDS       holds a key down
//   type TEXT              types letters, digits and spaces
//   burst SEED COUNT       COUNT random taps of keys other than Esc, a few
//                          to a few dozen milliseconds apart
//   pause SECONDS
//   check NAME             the screen, once still, is the simulated PC's
//   check-view NAME        the screen, once still, is one of the views the
//                          simulated PC shows at some document position
//                          (after steps whose outcome depends on timing)
//   closing NAME           after the viewer has ended: its closing screen,
//                          and the shell's prompt with nothing typed after it
//   shell COMMAND...       typed at the prompt after the viewer has ended
//   screen-line NAME TEXT  the screen, once still, has a line reading TEXT
//   result-file FILE TEXT  the file on drive C: reads TEXT
//
// Before the launch, at the DOS prompt, each run once the screen is still
// (all four may come before "launch", in any order):
//
//   viewer-file FILE [NAME] the viewer is FILE, one of the suite's programs
//                          (a viewer file that nfo_compile --exe wrote), put
//                          on drive C: as NAME (TOLV_NFO.EXE, in place of
//                          the build's, unless named) and run as NAME by
//                          "launch runv"; the simulated PC carries what FILE
//                          carries and is started as C:\NAME
//   start-mode MODE [50]   the screen the viewer is started on: BIOS text
//                          mode MODE (0, 1, 2, 3 or 7), with "50" the 8x8
//                          font loaded for 50 rows (modes 2 and 3), as
//                          MODE CON LINES=50 leaves it; set in DOSBox by
//                          the suite's SCRMODE.EXE
//   break on|off           DOS break checking, as the BREAK command sets
//                          it (the suite's BREAK.EXE where the shell has no
//                          BREAK of its own)
//   dump-vectors FILE      (also after the viewer has ended) the vectors of
//                          interrupts 09h, 1Bh, 1Ch, 23h, 24h and 2Fh and
//                          break checking, written to FILE on drive C: by
//                          the suite's VECTORS.EXE ("vector 09h SSSS:OOOO"
//                          lines, then "break on" or "break off")
//
// After the viewer has ended, on the files DOS wrote on drive C: (file
// names 8.3 in capitals, as DOS writes them):
//
//   same-file FILE FILE    the two files read the same
//   file-line FILE TEXT    a line of the file reads TEXT
//
// KEY: Up Down PgUp PgDn Home End Left Right Esc Enter Space Ctrl+Break
// Ctrl+C, or a letter or digit.
#pragma once

#include <stdint.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dosbox/scenario_keys.h"

enum class StepKind {
    Launch,
    FirstView,
    Tap,
    Hold,
    Type,
    Burst,
    Pause,
    Check,
    CheckView,
    Closing,
    Shell,
    ScreenLine,
    ResultFile,
    StartMode,
    Break,
    DumpVectors,
    ViewerFile,
    SameFile,
    FileLine,
};

struct BurstTap {
    const ScenarioKey* Key;
    int64_t OffsetNs;  // from the start of the burst
};

struct Step {
    StepKind Kind;
    int Line = 0;
    std::string Name;  // of a check, or the (first) file of a file step
    // launch and shell command, the command a step before the launch types,
    // typed text, expected text, the second file of same-file
    std::string Text;
    const ScenarioKey* Key = nullptr;
    int Count = 1;
    double Seconds = 0;
    std::vector<BurstTap> Burst;
    // The timetable, from the launch's Enter: when the step starts (on the
    // simulated PC: taps start at the beginning of a frame).
    int64_t AtNs = 0;
};

struct Scenario {
    std::string Path;
    std::string Name;   // the file name without its directory and ".scn"
    std::string Title;
    std::string CommandTail;  // what DOS passes the viewer
    bool ThroughBatch = false;
    bool TimingDependent = false;  // has a hold or a burst
    // The machine as the steps before the launch leave it.
    uint8_t StartMode = 3;
    bool StartFiftyRows = false;
    bool BreakChecking = false;  // as DOS starts
    std::string ViewerFile;      // the viewer file run as ViewerName, or empty: the build's
    std::string ViewerName = "TOLV_NFO.EXE";  // the viewer's name on drive C:
    std::vector<Step> Steps;
    int64_t EndNs = 0;  // when the last step of the viewer's run is over
};

// Reads and checks a scenario file and lays out its timetable. False, with
// `error` as "file:line: what is wrong", for any fault.
bool ParseScenario(const std::string& path, Scenario& scenario, std::string& error);

constexpr int64_t NsPerSecond = 1000000000;

// The time between two keys the type step types, in seconds.
constexpr double TypeEvery = 0.06;

// `seconds` in nanoseconds, rounded.
inline int64_t ToNs(double seconds) { return static_cast<int64_t>(std::llround(seconds * NsPerSecond)); }
