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

// Settling times: a row step or a jump is over within a frame or two, a
// page step after 23 frames, the slide of the status bar after 66.
constexpr double RowSettle = 0.25;
constexpr double PageSettle = 0.6;
constexpr double SlideSeconds = 1.6;
constexpr double AfterHold = 0.4;
constexpr double AfterBurst = 1.0;
constexpr double TypeEvery = 0.06;

const ScenarioKey Keys[] = {
    {"Up", "Up", KeyGreyUp, false, RowSettle},
    {"Down", "Down", KeyGreyDown, false, RowSettle},
    {"PgUp", "Prior", KeyGreyPgUp, false, PageSettle},
    {"PgDn", "Next", KeyGreyPgDn, false, PageSettle},
    {"Home", "Home", KeyGreyHome, false, RowSettle},
    {"End", "End", KeyGreyEnd, false, RowSettle},
    {"Left", "Left", KeyId{0x4B, true}, false, RowSettle},
    {"Right", "Right", KeyId{0x4D, true}, false, RowSettle},
    {"Esc", "Escape", KeyEsc, false, 0.1},
    {"Enter", "Return", KeyEnter, false, RowSettle},
    {"Space", "space", KeyId{0x39, false}, false, RowSettle},
    {"Ctrl+Break", "ctrl+Break", KeyBreak, true, 0.3},
    {"Ctrl+C", "ctrl+c", KeyC, true, 0.3},
    // Letters and digits: set 1 make codes of the main block.
    {"a", "a", {0x1E, false}, false, RowSettle}, {"b", "b", {0x30, false}, false, RowSettle},
    {"c", "c", {0x2E, false}, false, RowSettle}, {"d", "d", {0x20, false}, false, RowSettle},
    {"e", "e", {0x12, false}, false, RowSettle}, {"f", "f", {0x21, false}, false, RowSettle},
    {"g", "g", {0x22, false}, false, RowSettle}, {"h", "h", {0x23, false}, false, RowSettle},
    {"i", "i", {0x17, false}, false, RowSettle}, {"j", "j", {0x24, false}, false, RowSettle},
    {"k", "k", {0x25, false}, false, RowSettle}, {"l", "l", {0x26, false}, false, RowSettle},
    {"m", "m", {0x32, false}, false, RowSettle}, {"n", "n", {0x31, false}, false, RowSettle},
    {"o", "o", {0x18, false}, false, RowSettle}, {"p", "p", {0x19, false}, false, RowSettle},
    {"q", "q", {0x10, false}, false, RowSettle}, {"r", "r", {0x13, false}, false, RowSettle},
    {"s", "s", {0x1F, false}, false, RowSettle}, {"t", "t", {0x14, false}, false, RowSettle},
    {"u", "u", {0x16, false}, false, RowSettle}, {"v", "v", {0x2F, false}, false, RowSettle},
    {"w", "w", {0x11, false}, false, RowSettle}, {"x", "x", {0x2D, false}, false, RowSettle},
    {"y", "y", {0x15, false}, false, RowSettle}, {"z", "z", {0x2C, false}, false, RowSettle},
    {"1", "1", {0x02, false}, false, RowSettle}, {"2", "2", {0x03, false}, false, RowSettle},
    {"3", "3", {0x04, false}, false, RowSettle}, {"4", "4", {0x05, false}, false, RowSettle},
    {"5", "5", {0x06, false}, false, RowSettle}, {"6", "6", {0x07, false}, false, RowSettle},
    {"7", "7", {0x08, false}, false, RowSettle}, {"8", "8", {0x09, false}, false, RowSettle},
    {"9", "9", {0x0A, false}, false, RowSettle}, {"0", "0", {0x0B, false}, false, RowSettle},
};

// The keys a burst picks from: everything the viewer reacts to but Esc,
// and a few it ignores.
const char* const BurstKeys[] = {"Up", "Down", "PgUp", "PgDn", "Home", "End", "Left",
                                 "Right", "Space", "Enter", "a", "s", "d", "f"};

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int64_t ToNs(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * NsPerSecond));
}

// The start of the first frame at or after `ns`: a tap made there is seen
// well clear of the next retrace, so on the simulated PC it moves once.
int64_t FrameStartFrom(int64_t ns) {
    return (ns + FrameNs - 1) / FrameNs * FrameNs;
}

bool ValidName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    });
}

bool ParseSeconds(const std::string& word, double low, double high, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == 0 && seconds >= low && seconds <= high;
}

bool ParseCount(const std::string& word, int low, int high, int& count) {
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
        word.size() > 6) {
        return false;
    }
    count = std::stoi(word);
    return count >= low && count <= high;
}

std::string Rest(std::istringstream& words) {
    std::string rest;
    std::getline(words >> std::ws, rest);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
        rest.pop_back();
    }
    return rest;
}

}  // namespace

const ScenarioKey* FindKey(const std::string& name) {
    for (const ScenarioKey& key : Keys) {
        if (SameText(key.Name, name)) {
            return &key;
        }
    }
    return nullptr;
}

bool ParseScenario(const std::string& path, Scenario& scenario, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    scenario = Scenario{};
    scenario.Path = path;
    size_t slash = path.find_last_of('/');
    scenario.Name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (scenario.Name.size() > 4 && scenario.Name.substr(scenario.Name.size() - 4) == ".scn") {
        scenario.Name.resize(scenario.Name.size() - 4);
    }

    enum class Phase { BeforeLaunch, Viewing, Ended } phase = Phase::BeforeLaunch;
    std::set<std::string> names;
    int timingStep = 0;  // line of a hold or burst not yet followed by Home or End
    int64_t at = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = path + ":" + std::to_string(number) + ": ";
        auto fail = [&](const std::string& what) {
            error = where + what;
            return false;
        };
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) {
            continue;
        }
        if (verb[0] == '#') {
            if (phase == Phase::BeforeLaunch) {
                std::string text = line.substr(line.find('#') + 1);
                text.erase(0, text.find_first_not_of(' '));
                scenario.Title += (scenario.Title.empty() ? "" : " ") + text;
            }
            continue;
        }
        Step step{};
        step.Line = number;
        if (phase == Phase::BeforeLaunch && verb != "launch") {
            return fail("the first step must be \"launch\", not \"" + verb + "\"");
        }
        bool needsViewer = false, needsEnded = false;
        if (verb == "launch") {
            if (phase != Phase::BeforeLaunch) {
                return fail("a scenario runs the viewer once: a second \"launch\"");
            }
            std::string program;
            if (!(words >> program)) {
                return fail("\"launch\" needs a command: tolv_nfo or runv, with arguments if any");
            }
            std::string arguments = Rest(words);
            if (SameText(program, "tolv_nfo") || SameText(program, "tolv_nfo.exe")) {
                scenario.ThroughBatch = false;
            } else if (SameText(program, "runv") || SameText(program, "runv.bat")) {
                scenario.ThroughBatch = true;
            } else {
                return fail("\"launch\" runs tolv_nfo or runv, not \"" + program + "\"");
            }
            scenario.CommandTail = arguments.empty() ? "" : " " + arguments;
            step.Kind = StepKind::Launch;
            step.Text = program + (arguments.empty() ? "" : " " + arguments);
            step.AtNs = 0;
            at = ToNs(SlideSeconds);
            phase = Phase::Viewing;
        } else if (verb == "first-view") {
            if (scenario.Steps.size() != 1) {
                return fail("\"first-view\" must come right after \"launch\"");
            }
            step.Kind = StepKind::FirstView;
            words >> step.Name;
            step.AtNs = 0;
        } else if (verb == "tap") {
            needsViewer = true;
            std::string key, count;
            words >> key >> count;
            step.Kind = StepKind::Tap;
            step.Key = FindKey(key);
            if (!step.Key) {
                return fail("unknown key \"" + key + "\"");
            }
            if (!count.empty() && !ParseCount(count, 1, 200, step.Count)) {
                return fail("the tap count must be a whole number from 1 to 200, not \"" + count + "\"");
            }
            step.AtNs = FrameStartFrom(at);
            at = step.AtNs + step.Count * ToNs(step.Key->SettleSeconds);
            if (SameText(step.Key->Name, "Home") || SameText(step.Key->Name, "End")) {
                timingStep = 0;
            }
        } else if (verb == "hold") {
            needsViewer = true;
            std::string key, seconds;
            words >> key >> seconds;
            step.Kind = StepKind::Hold;
            step.Key = FindKey(key);
            if (!step.Key) {
                return fail("unknown key \"" + key + "\"");
            }
            if (!ParseSeconds(seconds, 0.05, 5, step.Seconds)) {
                return fail("\"hold\" needs a time from 0.05 to 5 seconds, not \"" + seconds + "\"");
            }
            step.AtNs = FrameStartFrom(at);
            at = step.AtNs + ToNs(step.Seconds + AfterHold);
            timingStep = number;
        } else if (verb == "type") {
            step.Kind = StepKind::Type;
            step.Text = Rest(words);
            if (step.Text.empty() || !std::all_of(step.Text.begin(), step.Text.end(), [](char c) {
                    return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == ' ';
                })) {
                return fail("\"type\" takes small letters, digits and spaces");
            }
            step.AtNs = at;
            at += ToNs(TypeEvery * static_cast<double>(step.Text.size()) + 0.2);
        } else if (verb == "burst") {
            needsViewer = true;
            std::string seed, count;
            words >> seed >> count;
            int seedValue = 0;
            step.Kind = StepKind::Burst;
            if (!ParseCount(seed, 1, 999999, seedValue) || !ParseCount(count, 1, 200, step.Count)) {
                return fail("\"burst\" needs a seed from 1 to 999999 and a count from 1 to 200");
            }
            uint32_t state = static_cast<uint32_t>(seedValue) * 2654435761u + 1;
            auto next = [&state]() {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                return state;
            };
            int64_t offset = 0;
            for (int i = 0; i < step.Count; ++i) {
                const ScenarioKey* key = FindKey(BurstKeys[next() % (sizeof BurstKeys / sizeof BurstKeys[0])]);
                step.Burst.push_back({key, offset});
                offset += ToNs(0.005 + (next() % 41) / 1000.0);
            }
            step.AtNs = FrameStartFrom(at);
            at = step.AtNs + offset + ToNs(AfterBurst);
            timingStep = number;
        } else if (verb == "pause") {
            std::string seconds;
            words >> seconds;
            step.Kind = StepKind::Pause;
            if (!ParseSeconds(seconds, 0, 30, step.Seconds)) {
                return fail("\"pause\" needs a time from 0 to 30 seconds, not \"" + seconds + "\"");
            }
            step.AtNs = at;
            at += ToNs(step.Seconds);
        } else if (verb == "check" || verb == "check-view") {
            needsViewer = true;
            step.Kind = verb == "check" ? StepKind::Check : StepKind::CheckView;
            words >> step.Name;
            if (step.Kind == StepKind::Check && timingStep) {
                return fail("an exact check after the timing-dependent step of line " + std::to_string(timingStep) +
                            " needs a tap of Home or End between them (or use check-view)");
            }
            step.AtNs = at;
        } else if (verb == "closing") {
            needsEnded = true;
            step.Kind = StepKind::Closing;
            words >> step.Name;
            step.AtNs = at;
        } else if (verb == "shell") {
            needsEnded = true;
            step.Kind = StepKind::Shell;
            step.Text = Rest(words);
            if (step.Text.empty()) {
                return fail("\"shell\" needs a command");
            }
            step.AtNs = at;
        } else if (verb == "screen-line") {
            needsEnded = true;
            step.Kind = StepKind::ScreenLine;
            words >> step.Name;
            step.Text = Rest(words);
            if (step.Text.empty()) {
                return fail("\"screen-line\" needs a name and the text of the line");
            }
            step.AtNs = at;
        } else if (verb == "result-file") {
            needsEnded = true;
            step.Kind = StepKind::ResultFile;
            words >> step.Name;
            step.Text = Rest(words);
            if (step.Name.empty() || step.Text.empty()) {
                return fail("\"result-file\" needs a file name and the text it should hold");
            }
            step.AtNs = at;
        } else {
            return fail("unknown step \"" + verb + "\"");
        }

        bool named = step.Kind == StepKind::FirstView || step.Kind == StepKind::Check ||
                     step.Kind == StepKind::CheckView || step.Kind == StepKind::Closing ||
                     step.Kind == StepKind::ScreenLine;
        if (named) {
            if (!ValidName(step.Name)) {
                return fail("\"" + verb + "\" needs a name of small letters, digits and \"-\"");
            }
            if (!names.insert(step.Name).second) {
                return fail("the name \"" + step.Name + "\" is used twice");
            }
        }
        if (!named && step.Kind != StepKind::Launch && step.Kind != StepKind::Shell &&
            step.Kind != StepKind::Type && step.Kind != StepKind::ResultFile && !Rest(words).empty()) {
            return fail("more words than \"" + verb + "\" takes");
        }
        if (needsViewer && phase != Phase::Viewing) {
            return fail("\"" + verb + "\" only while the viewer runs: it ended with the Esc before");
        }
        if (needsEnded && phase != Phase::Ended) {
            return fail("\"" + verb + "\" only after the viewer has ended (tap Esc first)");
        }
        if (step.Kind == StepKind::Tap && SameText(step.Key->Name, "Esc")) {
            phase = Phase::Ended;
            scenario.EndNs = at + ToNs(SlideSeconds);
        }
        if (step.Kind == StepKind::Hold || step.Kind == StepKind::Burst) {
            scenario.TimingDependent = true;
        }
        scenario.Steps.push_back(step);
    }
    if (phase == Phase::BeforeLaunch) {
        error = path + ": no steps: a scenario starts with \"launch\"";
        return false;
    }
    if (phase != Phase::Ended) {
        error = path + ": the viewer is never left: the scenario needs a \"tap Esc\"";
        return false;
    }
    return true;
}

std::string DriverPlan(const Scenario& scenario) {
    std::ostringstream plan;
    char time[32];
    auto line = [&](int64_t ns, const std::string& action) {
        std::snprintf(time, sizeof time, "%.3f", static_cast<double>(ns) / NsPerSecond);
        plan << time << " " << action << "\n";
    };
    for (const Step& step : scenario.Steps) {
        switch (step.Kind) {
        case StepKind::Launch:
            line(step.AtNs, "launch " + step.Text);
            break;
        case StepKind::FirstView:
            line(step.AtNs, "first-view " + step.Name);
            break;
        case StepKind::Tap: {
            int64_t every = ToNs(step.Key->SettleSeconds);
            for (int i = 0; i < step.Count; ++i) {
                line(step.AtNs + i * every, std::string("key ") + step.Key->Xdotool);
            }
            break;
        }
        case StepKind::Hold:
            line(step.AtNs, std::string("keydown ") + step.Key->Xdotool);
            line(step.AtNs + ToNs(step.Seconds), std::string("keyup ") + step.Key->Xdotool);
            break;
        case StepKind::Type:
            line(step.AtNs, "type " + std::to_string(static_cast<int>(TypeEvery * 1000)) + " " + step.Text);
            break;
        case StepKind::Burst: {
            // One xdotool run for the whole burst, so that the gaps are
            // not stretched by starting a process for each key.
            std::string chain = "xdotool";
            int64_t last = 0;
            for (const BurstTap& tap : step.Burst) {
                if (tap.OffsetNs > last) {
                    char pause[32];
                    std::snprintf(pause, sizeof pause, " sleep %.3f", static_cast<double>(tap.OffsetNs - last) / NsPerSecond);
                    chain += pause;
                }
                chain += std::string(" key --delay 0 ") + tap.Key->Xdotool;
                last = tap.OffsetNs;
            }
            line(step.AtNs, chain);
            break;
        }
        case StepKind::Check:
        case StepKind::CheckView:
        case StepKind::Closing:
        case StepKind::ScreenLine:
            line(step.AtNs, "stable " + step.Name);
            break;
        case StepKind::Shell:
            line(step.AtNs, "shell " + step.Text);
            break;
        case StepKind::Pause:
        case StepKind::ResultFile:
            break;
        }
    }
    line(scenario.EndNs, "end");
    return plan.str();
}
