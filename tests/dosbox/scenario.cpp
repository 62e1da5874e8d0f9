/*
 * Turns a scenario file into a list of steps with a start time for each, refusing the first fault
 * it meets with its file and line. Each line is split into a verb and the words after it; a rule
 * table gives the verb's reader, the phases of the run it may stand in and how its leftover words
 * are treated. The readers share one state for the file: the clock, the phase, and the last hold
 * or burst whose outcome is still open. They read lines strictly in order, because each start time
 * follows from the steps before it, and launch and a tap of Esc move the phase on.
 */
#include "tests/dosbox/scenario.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/sim/simulated_pc.h"

namespace {

// Settling times (the keys' own are in scenario_keys.cpp): the slide of
// the status bar is over after 66 frames.
constexpr double SlideSeconds = 1.6;
constexpr double AfterHold = 0.4;
constexpr double AfterBurst = 1.0;

// The keys a burst picks from: everything the viewer reacts to but Esc,
// and a few it ignores.
const char* const BurstKeys[] = {"Up", "Down", "PgUp", "PgDn", "Home", "End", "Left",
                                 "Right", "Space", "Enter", "a", "s", "d", "f"};

// The start of the first frame at or after `ns`: a tap made there is seen
// well clear of the next retrace, so on the simulated PC it moves once.
int64_t FrameStartFrom(int64_t ns) {
    // Rounds up to a multiple of FrameNs: a time already on a frame start stays as it is, and one
    // nanosecond later gives the next frame.
    return (ns + FrameNs - 1) / FrameNs * FrameNs;
}

// The cast to unsigned char is needed because the character functions are undefined for negative
// values, which a plain char can hold. Capitals, "_" and "." are refused, so "exit-1" passes and
// "Exit_1" does not.
bool ValidName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    });
}

// Takes the word only if strtod uses all of it, so "1.5s" fails at the "s". Both bounds are
// allowed, and a NaN fails the comparisons.
bool ParseSeconds(const std::string& word, double low, double high, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == 0 && seconds >= low && seconds <= high;
}

bool ParseCount(const std::string& word, int low, int high, int& count) {
    // Digits only, so signs and blanks are refused, and at most six of them, which keeps std::stoi
    // from ever throwing for a number too large.
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
        word.size() > 6) {
        return false;
    }
    count = std::stoi(word);
    return count >= low && count <= high;
}

// Takes what is left of the line, without blanks at either end but with those inside kept; a
// carriage return at the end goes too. It gives an empty string when nothing is left, also after
// an earlier read has already failed at the end of the line, so a reader may try for an optional
// word first.
std::string Rest(std::istringstream& words) {
    std::string rest;
    std::getline(words >> std::ws, rest);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
        rest.pop_back();
    }
    return rest;
}

// Where a step may stand: before the launch, while the viewer runs, after
// it has ended.
enum Phase : unsigned { BeforeLaunch = 1, Viewing = 2, Ended = 4 };

// What the step readers share while one file is read.
struct ScenarioReader {
    // Readers write facts about the whole run straight into the scenario; what belongs to one step
    // goes into the Step they are handed.
    Scenario& Out;
    std::istringstream Words;
    std::string Verb;
    std::string Error;
    // Holds one phase at a time, so that it can be tested against the mask of phases in a rule.
    Phase Now = BeforeLaunch;
    int64_t At = 0;       // the timetable so far, from the launch's Enter
    int TimingStep = 0;   // line of a hold or burst not yet followed by Home or End
    bool Fail(const std::string& what) {
        Error = what;
        return false;
    }
};

// Reads the words after the verb into `step` and moves the timetable on;
// false, with the reader's Error set, for a fault.
using StepReaderCall = bool (*)(ScenarioReader& reader, Step& step);

// The words a step takes after its reader has read them.
enum class Words { None, Named, Free };

// Phases is a mask of Phase bits. Takes tells ParseScenario what to check once Read has succeeded:
// Named wants a valid name not used before and no words left over, None only that no words are
// left, Free neither.
struct StepRule {
    const char* Verb;
    StepKind Kind;
    unsigned Phases;
    Words Takes;
    StepReaderCall Read;
};

bool ReadLaunch(ScenarioReader& reader, Step& step) {
    std::string program;
    if (!(reader.Words >> program)) {
        return reader.Fail("\"launch\" needs a command: tolv_nfo or runv, with arguments if any");
    }
    std::string arguments = Rest(reader.Words);
    if (SameText(program, "tolv_nfo") || SameText(program, "tolv_nfo.exe")) {
        reader.Out.ThroughBatch = false;
    } else if (SameText(program, "runv") || SameText(program, "runv.bat")) {
        reader.Out.ThroughBatch = true;
    } else {
        return reader.Fail("\"launch\" runs tolv_nfo or runv, not \"" + program + "\"");
    }
    // The tail keeps the blank between program and arguments: "launch runv A B" gives " A B", and
    // without arguments it is empty.
    reader.Out.CommandTail = arguments.empty() ? "" : " " + arguments;
    step.Text = program + (arguments.empty() ? "" : " " + arguments);
    step.AtNs = 0;
    // Time 0 is the Enter of the launch, so the first step after it that follows the clock starts
    // no earlier than 1.6 seconds, when the status bar is in.
    reader.At = ToNs(SlideSeconds);
    reader.Now = Viewing;
    return true;
}

bool ReadFirstView(ScenarioReader& reader, Step& step) {
    // The step being read is added to Steps only after its reader returns, so the last entry is
    // still the step before it.
    if (reader.Out.Steps.empty() || reader.Out.Steps.back().Kind != StepKind::Launch) {
        return reader.Fail("\"first-view\" must come right after \"launch\"");
    }
    reader.Words >> step.Name;
    step.AtNs = 0;
    return true;
}

// Step.Key is set for every step that passes, so callers may use its settling time without a test
// for null.
bool ReadKey(ScenarioReader& reader, Step& step, std::string& key) {
    step.Key = FindKey(key);
    return step.Key ? true : reader.Fail("unknown key \"" + key + "\"");
}

bool ReadTap(ScenarioReader& reader, Step& step) {
    std::string key, count;
    reader.Words >> key >> count;
    if (!ReadKey(reader, step, key)) {
        return false;
    }
    // Without a count the Step's default of 1 stands.
    if (!count.empty() && !ParseCount(count, 1, 200, step.Count)) {
        return reader.Fail("the tap count must be a whole number from 1 to 200, not \"" + count + "\"");
    }
    step.AtNs = FrameStartFrom(reader.At);
    // Each tap is given the key's full settling time, so three taps of a key that settles in 0.5
    // seconds move the clock on by 1.5 seconds from the frame start.
    reader.At = step.AtNs + step.Count * ToNs(step.Key->SettleSeconds);
    // Home and End lead to a known position whatever came before, so exact checks are allowed
    // again.
    if (SameText(step.Key->Name, "Home") || SameText(step.Key->Name, "End")) {
        reader.TimingStep = 0;
    }
    // Esc is the only way into the Ended phase, and EndNs is set nowhere else. It lies one slide
    // after the clock, which itself is not moved by that slide.
    if (SameText(step.Key->Name, "Esc")) {
        reader.Now = Ended;
        reader.Out.EndNs = reader.At + ToNs(SlideSeconds);
    }
    return true;
}

bool ReadHold(ScenarioReader& reader, Step& step) {
    std::string key, seconds;
    reader.Words >> key >> seconds;
    if (!ReadKey(reader, step, key)) {
        return false;
    }
    if (!ParseSeconds(seconds, 0.05, 5, step.Seconds)) {
        return reader.Fail("\"hold\" needs a time from 0.05 to 5 seconds, not \"" + seconds + "\"");
    }
    step.AtNs = FrameStartFrom(reader.At);
    // The time held plus 0.4 seconds to settle: a hold of 0.5 seconds takes 0.9 on the timetable.
    reader.At = step.AtNs + ToNs(step.Seconds + AfterHold);
    // Line numbers start at 1, so 0 can mean that nothing is open. Unlike this field,
    // TimingDependent stays set for the whole scenario once a hold or burst has been read.
    reader.TimingStep = step.Line;
    reader.Out.TimingDependent = true;
    return true;
}

bool ReadType(ScenarioReader& reader, Step& step) {
    step.Text = Rest(reader.Words);
    if (step.Text.empty() || !std::all_of(step.Text.begin(), step.Text.end(), [](char c) {
            return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == ' ';
        })) {
        return reader.Fail("\"type\" takes small letters, digits and spaces");
    }
    step.AtNs = reader.At;
    // One interval a character and 0.2 seconds at the end: "abc" takes 3 * 0.06 + 0.2 = 0.38
    // seconds.
    reader.At += ToNs(TypeEvery * static_cast<double>(step.Text.size()) + 0.2);
    return true;
}

bool ReadBurst(ScenarioReader& reader, Step& step) {
    std::string seed, count;
    reader.Words >> seed >> count;
    int seedValue = 0;
    if (!ParseCount(seed, 1, 999999, seedValue) || !ParseCount(count, 1, 200, step.Count)) {
        return reader.Fail("\"burst\" needs a seed from 1 to 999999 and a count from 1 to 200");
    }
    // A xorshift generator of its own, in 32-bit unsigned arithmetic that wraps, gives the same
    // taps for the same seed on every machine. Changing the constants, the shifts or the order of
    // the draws changes what every seed in the scenario files stands for.
    uint32_t state = static_cast<uint32_t>(seedValue) * 2654435761u + 1;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    int64_t offset = 0;
    for (int i = 0; i < step.Count; ++i) {
        // The first draw of each tap picks the key, the second the gap after it. Adding, removing
        // or reordering entries of BurstKeys therefore changes existing bursts. Each entry must be
        // a name FindKey knows, as the result is stored without a test.
        const ScenarioKey* key = FindKey(BurstKeys[next() % (sizeof BurstKeys / sizeof BurstKeys[0])]);
        step.Burst.push_back({key, offset});
        // The remainder runs from 0 to 40, so gaps are 5 to 45 milliseconds. The first tap is at
        // offset 0, and the gap after the last one still counts towards the burst's length.
        offset += ToNs(0.005 + (next() % 41) / 1000.0);
    }
    step.AtNs = FrameStartFrom(reader.At);
    reader.At = step.AtNs + offset + ToNs(AfterBurst);
    reader.TimingStep = step.Line;
    reader.Out.TimingDependent = true;
    return true;
}

bool ReadPause(ScenarioReader& reader, Step& step) {
    std::string seconds;
    reader.Words >> seconds;
    if (!ParseSeconds(seconds, 0, 30, step.Seconds)) {
        return reader.Fail("\"pause\" needs a time from 0 to 30 seconds, not \"" + seconds + "\"");
    }
    step.AtNs = reader.At;
    reader.At += ToNs(step.Seconds);
    return true;
}

bool ReadCheck(ScenarioReader& reader, Step& step) {
    reader.Words >> step.Name;
    if (step.Kind == StepKind::Check && reader.TimingStep) {
        return reader.Fail("an exact check after the timing-dependent step of line " +
                           std::to_string(reader.TimingStep) +
                           " needs a tap of Home or End between them (or use check-view)");
    }
    // Checks take no time on the timetable: the next step starts from the same clock.
    step.AtNs = reader.At;
    return true;
}

bool ReadName(ScenarioReader& reader, Step& step) {
    reader.Words >> step.Name;
    step.AtNs = reader.At;
    return true;
}

bool ReadShell(ScenarioReader& reader, Step& step) {
    step.Text = Rest(reader.Words);
    if (step.Text.empty()) {
        return reader.Fail("\"shell\" needs a command");
    }
    step.AtNs = reader.At;
    return true;
}

bool ReadScreenLine(ScenarioReader& reader, Step& step) {
    reader.Words >> step.Name;
    // The name is one word and the text all the rest. A line with a single word leaves the text
    // empty and is refused here.
    step.Text = Rest(reader.Words);
    if (step.Text.empty()) {
        return reader.Fail("\"screen-line\" needs a name and the text of the line");
    }
    step.AtNs = reader.At;
    return true;
}

bool ReadResultFile(ScenarioReader& reader, Step& step) {
    reader.Words >> step.Name;
    step.Text = Rest(reader.Words);
    if (step.Name.empty() || step.Text.empty()) {
        return reader.Fail("\"result-file\" needs a file name and the text it should hold");
    }
    step.AtNs = reader.At;
    return true;
}

// A file name as DOS writes it on drive C: (8.3, upper case), so that the
// host finds the file under the same name.
bool ValidDosFileName(const std::string& name) {
    // Splits at the first dot, so "A.B.C" fails on the dot left in its extension. "README" passes
    // without an extension, but "README." and ".TXT" fail, as a part that is there must not be
    // empty.
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto valid = [](const std::string& part, size_t most) {
        return !part.empty() && part.size() <= most && std::all_of(part.begin(), part.end(), [](char c) {
            return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                   c == '_' || c == '-';
        });
    };
    return valid(base, 8) && (dot == std::string::npos || valid(extension, 3));
}

bool ReadDosFileName(ScenarioReader& reader, std::string& name) {
    reader.Words >> name;
    return ValidDosFileName(name) ? true
                                  : reader.Fail("\"" + reader.Verb + "\" needs a DOS file name in capitals, such as "
                                                "BEFORE.TXT, not \"" + name + "\"");
}

bool ReadStartMode(ScenarioReader& reader, Step& step) {
    std::string mode, rows;
    reader.Words >> mode >> rows;
    // Comparing whole words makes sure that mode is a single digit, which the conversion from
    // mode[0] below relies on.
    if (mode != "0" && mode != "1" && mode != "2" && mode != "3" && mode != "7") {
        return reader.Fail("\"start-mode\" needs a text mode, 0, 1, 2, 3 or 7, not \"" + mode + "\"");
    }
    if (!rows.empty() && rows != "50") {
        return reader.Fail("\"start-mode\" takes 50 after the mode for 50 rows, not \"" + rows + "\"");
    }
    if (!rows.empty() && mode != "2" && mode != "3") {
        return reader.Fail("50 rows need an 80-column colour mode, 2 or 3");
    }
    // Count carries the mode number for this step, not a repetition. "start-mode 3 50" gives Count
    // 3, the command "scrmode 3 50" and StartFiftyRows set.
    step.Count = mode[0] - '0';
    step.Text = "scrmode " + mode + (rows.empty() ? "" : " 50");
    reader.Out.StartMode = static_cast<uint8_t>(step.Count);
    reader.Out.StartFiftyRows = !rows.empty();
    return true;
}

bool ReadBreak(ScenarioReader& reader, Step& step) {
    std::string state;
    reader.Words >> state;
    if (state != "on" && state != "off") {
        return reader.Fail("\"break\" takes on or off, not \"" + state + "\"");
    }
    step.Text = "break " + state;
    // The scenario keeps the state for the simulated machine while the step keeps the command; if
    // there are several break steps, the last one decides.
    reader.Out.BreakChecking = state == "on";
    return true;
}

bool ReadDumpVectors(ScenarioReader& reader, Step& step) {
    if (!ReadDosFileName(reader, step.Name)) {
        return false;
    }
    // The command's output is redirected into the file, and Name keeps the file name by itself for
    // later use.
    step.Text = "vectors > " + step.Name;
    step.AtNs = reader.Now == BeforeLaunch ? 0 : reader.At;
    return true;
}

bool ReadViewerFile(ScenarioReader& reader, Step& step) {
    if (!ReadDosFileName(reader, step.Name)) {
        return false;
    }
    // Only one viewer file can be given, since the scenario has room for one. The name to run it
    // as is optional; without it ViewerName keeps its default.
    if (!reader.Out.ViewerFile.empty()) {
        return reader.Fail("a second \"viewer-file\"");
    }
    reader.Out.ViewerFile = step.Name;
    std::string name;
    if (reader.Words >> name) {
        if (!ValidDosFileName(name)) {
            return reader.Fail("\"viewer-file\" takes the name to run it as, a DOS file name in capitals, not \"" +
                               name + "\"");
        }
        reader.Out.ViewerName = name;
    }
    return true;
}

bool ReadSameFile(ScenarioReader& reader, Step& step) {
    // The first file goes into Name and the second into Text. If the first is bad the second is
    // not read, so the error names the first.
    return ReadDosFileName(reader, step.Name) && ReadDosFileName(reader, step.Text);
}

bool ReadFileLine(ScenarioReader& reader, Step& step) {
    if (!ReadDosFileName(reader, step.Name)) {
        return false;
    }
    step.Text = Rest(reader.Words);
    return step.Text.empty() ? reader.Fail("\"file-line\" needs a file name and the text of the line") : true;
}

// Verbs match exactly, including case. A new step needs a row here as well as its StepKind. Rows
// marked Free either let their reader take the rest of the line or do not have it checked;
// screen-line can be Named because its reader has already used up the line.
const StepRule StepRules[] = {
    {"launch", StepKind::Launch, BeforeLaunch, Words::Free, ReadLaunch},
    {"first-view", StepKind::FirstView, Viewing, Words::Named, ReadFirstView},
    {"tap", StepKind::Tap, Viewing, Words::None, ReadTap},
    {"hold", StepKind::Hold, Viewing, Words::None, ReadHold},
    {"type", StepKind::Type, Viewing | Ended, Words::Free, ReadType},
    {"burst", StepKind::Burst, Viewing, Words::None, ReadBurst},
    {"pause", StepKind::Pause, Viewing | Ended, Words::None, ReadPause},
    {"check", StepKind::Check, Viewing, Words::Named, ReadCheck},
    {"check-view", StepKind::CheckView, Viewing, Words::Named, ReadCheck},
    {"closing", StepKind::Closing, Ended, Words::Named, ReadName},
    {"shell", StepKind::Shell, Ended, Words::Free, ReadShell},
    {"screen-line", StepKind::ScreenLine, Ended, Words::Named, ReadScreenLine},
    {"result-file", StepKind::ResultFile, Ended, Words::Free, ReadResultFile},
    {"start-mode", StepKind::StartMode, BeforeLaunch, Words::None, ReadStartMode},
    {"viewer-file", StepKind::ViewerFile, BeforeLaunch, Words::None, ReadViewerFile},
    {"break", StepKind::Break, BeforeLaunch, Words::None, ReadBreak},
    {"dump-vectors", StepKind::DumpVectors, BeforeLaunch | Ended, Words::None, ReadDumpVectors},
    {"same-file", StepKind::SameFile, Ended, Words::None, ReadSameFile},
    {"file-line", StepKind::FileLine, Ended, Words::Free, ReadFileLine},
};

// Why a step cannot stand where it does.
std::string MisplacedStep(const StepRule& rule, Phase now) {
    // The order of these tests matters. Before the launch one message serves every verb; a second
    // launch must be caught before the general test for steps that belong only there; and the mask
    // test further down is then left with steps allowed on both sides of the viewer's run.
    if (now == BeforeLaunch) {
        return "the first step must be \"launch\" (after start-mode, break and dump-vectors, if any), not \"" +
               std::string(rule.Verb) + "\"";
    }
    if (rule.Kind == StepKind::Launch) {
        return "a scenario runs the viewer once: a second \"launch\"";
    }
    if (rule.Phases == BeforeLaunch) {
        return "\"" + std::string(rule.Verb) + "\" only before \"launch\"";
    }
    if (rule.Phases == Viewing) {
        return "\"" + std::string(rule.Verb) + "\" only while the viewer runs: it ended with the Esc before";
    }
    if (rule.Phases & BeforeLaunch) {
        return "\"" + std::string(rule.Verb) + "\" only before \"launch\" or after the viewer has ended";
    }
    return "\"" + std::string(rule.Verb) + "\" only after the viewer has ended (tap Esc first)";
}

}  // namespace

bool ParseScenario(const std::string& path, Scenario& scenario, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    // Clears whatever the caller's object held before. A file that cannot be opened leaves it
    // untouched, but a fault found later leaves it partly filled, so it is of use only after a
    // return of true.
    scenario = Scenario{};
    scenario.Path = path;
    size_t slash = path.find_last_of('/');
    scenario.Name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // "scenarios/10_exit_code.scn" becomes "10_exit_code"; a file called just ".scn" keeps its
    // name.
    if (scenario.Name.size() > 4 && scenario.Name.substr(scenario.Name.size() - 4) == ".scn") {
        scenario.Name.resize(scenario.Name.size() - 4);
    }

    ScenarioReader reader{scenario, {}, {}, {}};
    std::set<std::string> names;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = path + ":" + std::to_string(number) + ": ";
        // A new stream for each line also drops the end-of-line and failure states the last one
        // was left in.
        reader.Words = std::istringstream(line);
        if (!(reader.Words >> reader.Verb)) {
            continue;
        }
        // "#" counts as a comment only at the first word of a line. After a step it is read as one
        // of its words: "shell dir # x" types all of "dir # x".
        if (reader.Verb[0] == '#') {
            if (scenario.Steps.empty()) {
                std::string text = line.substr(line.find('#') + 1);
                // For a comment of blanks only the search finds nothing, and erasing up to that
                // position empties the text.
                text.erase(0, text.find_first_not_of(' '));
                scenario.Title += (scenario.Title.empty() ? "" : " ") + text;
            }
            continue;
        }
        const StepRule* rule = nullptr;
        for (const StepRule& candidate : StepRules) {
            rule = reader.Verb == candidate.Verb ? &candidate : rule;
        }
        if (!rule) {
            error = where + "unknown step \"" + reader.Verb + "\"";
            return false;
        }
        if (!(rule->Phases & reader.Now)) {
            error = where + MisplacedStep(*rule, reader.Now);
            return false;
        }
        // A fresh Step for each line gives the readers defaults to rely on, such as a Count of 1
        // and empty strings.
        Step step{};
        step.Kind = rule->Kind;
        step.Line = number;
        if (!rule->Read(reader, step)) {
            error = where + reader.Error;
            return false;
        }
        if (rule->Takes == Words::Named) {
            if (!ValidName(step.Name)) {
                error = where + "\"" + reader.Verb + "\" needs a name of small letters, digits and \"-\"";
                return false;
            }
            // Names are shared by all kinds of named steps, so a check and a closing cannot have
            // the same one.
            if (!names.insert(step.Name).second) {
                error = where + "the name \"" + step.Name + "\" is used twice";
                return false;
            }
        }
        // Must come after the reader, which takes only the words it knows: "pause 1 2" leaves "2"
        // and is refused.
        if (rule->Takes != Words::Free && !Rest(reader.Words).empty()) {
            error = where + "more words than \"" + reader.Verb + "\" takes";
            return false;
        }
        scenario.Steps.push_back(step);
    }
    // Also reached when the file has only steps that prepare the machine, since launch alone ends
    // this phase.
    if (reader.Now == BeforeLaunch) {
        error = path + ": no steps: a scenario starts with \"launch\"";
        return false;
    }
    if (reader.Now != Ended) {
        error = path + ": the viewer is never left: the scenario needs a \"tap Esc\"";
        return false;
    }
    return true;
}
