// dosbox_screens: the host side of the DOSBox end-to-end suite.
//
//   dosbox_screens plan SCENARIO
//       the scenario as the driver plays it in DOSBox (scenario.h)
//   dosbox_screens calibrate CAPTURE DOSBOX-VERSION TABLE
//       measures DOSBox's glyphs and palette from a capture of CALIBRAT.EXE
//   dosbox_screens verify-table CAPTURE TABLE
//       whether a cached table still fits a capture of CALIBRAT.EXE
//   dosbox_screens probe-keys
//       the X key names of the keys to tap for the key probe, in order
//   dosbox_screens keys TABLE CAPTURE
//       what DOSBox delivered for them (CALIBRAT.EXE's logs) beside what
//       the simulated keyboard delivers
//   dosbox_screens check TABLE SCENARIO RUN-DIRECTORY [BAND-LINES]
//       runs the scenario on the simulated PC and compares it with what the
//       driver recorded of it in DOSBox: the captures named after the
//       scenario's checks, video.avi (or a frame record, frames.rec),
//       driver.log and the C: drive in c/; BAND-LINES is how many scan
//       lines the emulator draws from text memory at one moment (DOSBox
//       0.74: 100, the default; DOSBox-X, as a VGA: 1)
//
// Exit status 0 when everything agrees, 1 when something differs, 2 for
// bad input.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dosbox/check_report.h"
#include "tests/dosbox/driver_plan.h"
#include "tests/dosbox/key_probe.h"
#include "tests/dosbox/scenario.h"
#include "tests/dosbox/scenario_run.h"
#include "tests/dosbox/screen_table.h"
#include "tests/dosbox/still_checks.h"
#include "tests/dosbox/video_checks.h"

namespace {

// How the simulated PC's own run ended, and the breaks it held off.
void CheckOutcome(const ScenarioRun& run, Report& out) {
    const Expectation& sim = run.Sim;
    if (!sim.Outcome.Exited) {
        out.Fail("the simulated PC's run did not end through ExitToDos: " + sim.Outcome.Why);
    } else if (sim.ExitCode != 0) {
        out.Fail("the simulated PC's run ended with exit code " + std::to_string(sim.ExitCode));
    } else {
        out.Ok("the simulated PC's run ended with exit code 0");
    }
    int breaks = 0, controlBreaks = 0;
    for (const Step& step : run.Plan.Steps) {
        std::string key = step.Kind == StepKind::Tap ? step.Key->Name : "";
        if (key == "Ctrl+Break" || key == "Ctrl+C") {
            breaks += step.Count;
        }
        if (key == "Ctrl+Break") {
            controlBreaks += step.Count;
        }
    }
    if (breaks > 0) {
        std::string text = "the simulated PC took " + std::to_string(sim.BreaksIgnored) +
                           " Ctrl-Break and Ctrl-C as held off for the " + std::to_string(breaks) + " tapped";
        if (sim.BreaksIgnored == breaks && sim.Outcome.Exited) {
            out.Ok(text + ", and the viewer went on to its Esc");
        } else {
            out.Fail(text);
        }
    }
    if (controlBreaks > 0) {
        out.Note("in DOSBox 0.74 ctrl+Break arrives as the Pause key (see the key probe): there the viewer has to go "
                 "on once the pause ends, not hold off a Ctrl-Break");
    }
}

// Runs the scenario on the simulated PC and checks DOSBox's run of it.
bool CheckScenario(const ScreenTable& table, const Scenario& scenario, const std::string& runDirectory,
                   int bandLines) {
    std::cout << "scenario " << scenario.Name << ": " << scenario.Title << "\n";
    const ScenarioRun run = LoadScenarioRun(table, scenario, runDirectory, bandLines);
    Report out;
    CheckOutcome(run, out);
    CheckStills(run, out);
    CheckVideo(run, out);
    return !out.Failed;
}

ScreenTable LoadTableOrThrow(const std::string& path) {
    ScreenTable table;
    std::string error;
    if (!LoadTable(path, table, error)) {
        throw BadInput(error);
    }
    return table;
}

Picture LoadCaptureOrThrow(const std::string& path) {
    Picture picture;
    std::string error;
    if (!LoadCapture(path, picture, error)) {
        throw BadInput(error);
    }
    return picture;
}

Scenario LoadScenarioOrThrow(const std::string& path) {
    Scenario scenario;
    std::string error;
    if (!ParseScenario(path, scenario, error)) {
        throw BadInput(error);
    }
    return scenario;
}

int Usage() {
    std::cerr << "usage: dosbox_screens plan SCENARIO\n"
                 "       dosbox_screens calibrate CAPTURE DOSBOX-VERSION TABLE\n"
                 "       dosbox_screens verify-table CAPTURE TABLE\n"
                 "       dosbox_screens probe-keys\n"
                 "       dosbox_screens keys TABLE CAPTURE\n"
                 "       dosbox_screens check TABLE SCENARIO RUN-DIRECTORY [BAND-LINES]\n";
    return 2;
}

int Main(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Usage();
    }
    const std::string& command = args[0];
    if (command == "plan" && args.size() == 2) {
        std::cout << DriverPlan(LoadScenarioOrThrow(args[1]));
        return 0;
    }
    if (command == "calibrate" && args.size() == 4) {
        ScreenTable table;
        std::string error;
        if (!MeasureTable(LoadCaptureOrThrow(args[1]), args[2], table, error)) {
            std::cerr << args[1] << ": " << error << "\n";
            return 1;
        }
        if (!SaveTable(args[3], table, error)) {
            std::cerr << error << "\n";
            return 2;
        }
        std::cout << "measured DOSBox " << table.DosboxVersion << "'s glyphs and palette into " << args[3] << "\n";
        std::cout << "codes whose glyphs look the same in DOSBox's font: " << SameGlyphGroups(table) << "\n";
        return 0;
    }
    if (command == "verify-table" && args.size() == 3) {
        std::string error;
        if (!CalibrationMatches(LoadCaptureOrThrow(args[1]), LoadTableOrThrow(args[2]), error)) {
            std::cout << "the cached table " << args[2] << " does not fit this DOSBox: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "probe-keys" && args.size() == 1) {
        for (const ScenarioKey* key : ProbeKeyList()) {
            std::cout << key->Xdotool << "\n";
        }
        return 0;
    }
    if (command == "keys" && args.size() == 3) {
        ProbeResult result = ProbeKeys(LoadTableOrThrow(args[1]), LoadCaptureOrThrow(args[2]));
        for (const ProbeLine& line : result.Lines) {
            const char* head = line.What == ProbeLine::Kind::Same              ? "  ok      "
                               : line.What == ProbeLine::Kind::KnownDifference ? "  DIFFERS "
                                                                               : "  FAIL    ";
            std::cout << head << line.Text << "\n";
        }
        return result.Passed ? 0 : 1;
    }
    if (command == "check" && (args.size() == 4 || args.size() == 5)) {
        ScreenTable table = LoadTableOrThrow(args[1]);
        Scenario scenario = LoadScenarioOrThrow(args[2]);
        int bandLines = DosboxBandLines;
        if (args.size() == 5 && !(std::istringstream(args[4]) >> bandLines && bandLines >= 1 && bandLines <= 400)) {
            throw BadInput("BAND-LINES \"" + args[4] + "\" is not a number of scan lines from 1 to 400");
        }
        return CheckScenario(table, scenario, args[3], bandLines) ? 0 : 1;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const BadInput& bad) {
        std::cerr << "dosbox_screens: " << bad.what() << "\n";
        return 2;
    } catch (const std::exception& failure) {
        std::cerr << "dosbox_screens: " << failure.what() << "\n";
        return 1;
    }
}
