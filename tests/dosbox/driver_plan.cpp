/*
 * Turns a scenario into the text of a plan in two passes over its steps. The first writes the
 * timed actions in step order, without sorting them by time; the second gathers file names for the
 * closing end line. All lines go through one lambda, which takes nanoseconds and writes seconds.
 */
#include "tests/dosbox/driver_plan.h"

#include <cstdio>
#include <sstream>

std::string DriverPlan(const Scenario& scenario) {
    std::ostringstream plan;
    char time[32];
    auto line = [&](int64_t ns, const std::string& action) {
        // Times are rounded to the millisecond, so steps closer together than that can carry the
        // same time.
        std::snprintf(time, sizeof time, "%.3f", static_cast<double>(ns) / NsPerSecond);
        plan << time << " " << action << "\n";
    };
    if (!scenario.ViewerFile.empty()) {
        line(0, "viewer-file " + scenario.ViewerFile +
                    (scenario.ViewerName == "TOLV_NFO.EXE" ? "" : " " + scenario.ViewerName));
    }
    for (const Step& step : scenario.Steps) {
        switch (step.Kind) {
        case StepKind::Launch:
            line(step.AtNs, "launch " + step.Text);
            break;
        case StepKind::FirstView:
            line(step.AtNs, "first-view " + step.Name);
            break;
        case StepKind::Tap: {
            // A tap repeated Count times becomes that many key lines, one settle time apart: with
            // 0.1 s and a count of 3 they fall 0, 0.1 and 0.2 s after AtNs.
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
            // One action for the whole burst, so that the driver keeps its
            // gaps from one clock.
            std::string taps = "burst";
            for (const BurstTap& tap : step.Burst) {
                char offset[32];
                // The spaces on both sides part the offset from the key before it and from its own
                // key.
                std::snprintf(offset, sizeof offset, " %.3f ", static_cast<double>(tap.OffsetNs) / NsPerSecond);
                taps += offset + std::string(tap.Key->Xdotool);
            }
            line(step.AtNs, taps);
            break;
        }
        // The plan does not tell these four kinds apart: each asks for a capture under the step's
        // name.
        case StepKind::Check:
        case StepKind::CheckView:
        case StepKind::Closing:
        case StepKind::ScreenLine:
            line(step.AtNs, "stable " + step.Name);
            break;
        case StepKind::Shell:
            line(step.AtNs, "shell " + step.Text);
            break;
        case StepKind::StartMode:
        case StepKind::Break:
        case StepKind::DumpVectors:
            // Typed at the prompt; the next step waits until it is done.
            line(step.AtNs, "shell " + step.Text);
            // Has the same time as the shell line, so only its place after it makes the wait
            // follow the command.
            line(step.AtNs, "stable command-" + std::to_string(step.Line));
            break;
        // These add no timed action; ViewerFile is covered by the line written before the loop,
        // and the three file kinds by the end line.
        case StepKind::ViewerFile:
        case StepKind::Pause:
        case StepKind::ResultFile:
        case StepKind::SameFile:
        case StepKind::FileLine:
            break;
        }
    }
    std::string end = "end";
    for (const Step& step : scenario.Steps) {
        if (step.Kind == StepKind::ResultFile || step.Kind == StepKind::SameFile || step.Kind == StepKind::FileLine) {
            // Only SameFile has a second file, held in Text; the other kinds give an empty string
            // here, which is skipped.
            for (const std::string& file : {step.Name, step.Kind == StepKind::SameFile ? step.Text : std::string()}) {
                if (!file.empty() && end.find(" " + file) == std::string::npos) {
                    end += " " + file;
                }
            }
        }
    }
    line(scenario.EndNs, end);
    return plan.str();
}
