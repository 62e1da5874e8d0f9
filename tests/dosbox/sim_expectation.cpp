/*
 * Turns a scenario's steps into timed key events on a simulated PC, runs the program there and
 * gathers what it displayed. Everything is scheduled before RunProgram; during the run a pacer
 * callback takes the checkpoints and a text-move callback counts one-row scrolls, both writing
 * into the result through references. A second entry holds Down through the whole document to
 * collect its distinct views. Both entries start the PC through the same preparation, so their
 * screens are comparable.
 */
#include "tests/dosbox/sim_expectation.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "platform/bios.h"
#include "platform/vga.h"

namespace {

constexpr int64_t Ms = 1000000;
constexpr int64_t TypeEveryNs = 60 * Ms;
constexpr int64_t RunAfterEndNs = 5000 * Ms;

// Compares only the document page's bytes, so snapshots that differ elsewhere, or in their time,
// still count as one view.
bool SamePage(const DisplaySnapshot& a, const DisplaySnapshot& b) {
    return std::equal(a.Text.begin() + DocumentPageOffset, a.Text.begin() + DocumentPageOffset + FullPageBytes,
                      b.Text.begin() + DocumentPageOffset);
}

}  // namespace

void TapLikeXdotool(KeyboardModel& keys, const ScenarioKey& key, int64_t at) {
    // The key's last make byte comes a byte gap after its first.
    int64_t makeBytes = key.Key.Extended ? 2 : 1;
    if (!key.WithControl) {
        keys.Tap(key.Key, at, makeBytes * KeyboardByteGapNs);
        return;
    }
    // With a byte gap g, a one-byte key gives Ctrl down at 0, key down at g, Ctrl up at 2g, key up
    // at 3g. An extended key's make takes two bytes, which moves the releases to 3g and 4g.
    keys.Press(KeyControl, at);
    keys.Press(key.Key, at + KeyboardByteGapNs);
    keys.Release(KeyControl, at + (1 + makeBytes) * KeyboardByteGapNs);
    keys.Release(key.Key, at + (2 + makeBytes) * KeyboardByteGapNs);
}

void PrepareLikeDosbox(SimulatedPc& pc) {
    pc.SetKeyboardLatch(KeyEnter.Code);
    pc.Keys().Release(KeyEnter, 1 * Ms);
    pc.Keys().SetTypematic(DosboxTypematicDelayNs, DosboxTypematicPeriodNs);
}

Expectation RunOnSimulatedPc(const Scenario& scenario, const CarriedData* carried) {
    SimulatedPc pc;
    PrepareLikeDosbox(pc);
    if (carried != nullptr) pc.LoadCarried(carried->Block, carried->Document);
    if (scenario.StartMode != 3 || scenario.StartFiftyRows) {
        pc.SetStartMode(scenario.StartMode, scenario.StartFiftyRows ? VideoCharacterGenerator | LoadRomFont8x8 : 0);
    }
    pc.SetBreakChecking(scenario.BreakChecking);
    pc.SetCommandTail(scenario.CommandTail);
    pc.SetProgramPath("C:\\" + scenario.ViewerName);
    pc.RecordFrames(true);
    pc.SetTimeLimit(scenario.EndNs + RunAfterEndNs);

    // Consumed front to back by `next`, so the steps have to be in time order: an early checkpoint
    // listed late would wait behind the ones before it.
    std::vector<std::pair<int64_t, std::string>> checkpoints;
    KeyboardModel& keys = pc.Keys();
    for (const Step& step : scenario.Steps) {
        switch (step.Kind) {
        case StepKind::Tap:
            for (int i = 0; i < step.Count; ++i) {
                // Repeated taps are spaced by the key's settling time: three taps of Down (0.25 s)
                // fall at 0, 250 and 500 ms after the step.
                TapLikeXdotool(keys, *step.Key, step.AtNs + i * static_cast<int64_t>(step.Key->SettleSeconds * NsPerSecond));
            }
            break;
        case StepKind::Hold:
            keys.Press(step.Key->Key, step.AtNs);
            keys.Release(step.Key->Key, step.AtNs + static_cast<int64_t>(step.Seconds * NsPerSecond));
            break;
        case StepKind::Type:
            keys.Type(step.Text, step.AtNs, TypeEveryNs);
            break;
        case StepKind::Burst:
            for (const BurstTap& tap : step.Burst) {
                TapLikeXdotool(keys, *tap.Key, step.AtNs + tap.OffsetNs);
            }
            break;
        case StepKind::FirstView:
        case StepKind::Check:
        case StepKind::CheckView:
            checkpoints.emplace_back(step.AtNs, step.Name);
            break;
        default:
            break;
        }
    }

    Expectation expectation;
    size_t next = 0;
    // The display between two program actions is the display at any time
    // in between, so a checkpoint is taken when the clock is about to pass it.
    pc.SetPacer([&](int64_t target) {
        // One advance of the clock may pass several checkpoints; they all get the same display.
        while (next < checkpoints.size() && checkpoints[next].first <= target) {
            expectation.Checkpoints[checkpoints[next].second] = pc.Display();
            ++next;
        }
    });
    // A view moved by one row holds all of the view before it but one end
    // row (as far as both views reach), shifted by a row. (Comparing one row only takes a jump between
    // two blank rows for a row move.)
    std::vector<uint8_t> lastView;
    pc.WatchTextMoves([&](uint16_t offset, const uint8_t* source, uint16_t count) {
        if (offset != DocumentPageOffset || count < 2 * RowBytes) {
            return;
        }
        std::vector<uint8_t> view(source, source + count);
        // Before the first view lastView is empty and this subtraction wraps round; the size test
        // that opens rowMove keeps the value from being used.
        size_t shared = std::min(view.size(), lastView.size()) - RowBytes;
        // For two 24-row views 23 rows are shared: moving down, new rows 0-22 equal old rows 1-23;
        // moving up, the reverse.
        bool rowMove = lastView.size() >= 2 * RowBytes &&
                       (std::equal(view.begin(), view.begin() + shared, lastView.begin() + RowBytes) ||
                        std::equal(lastView.begin(), lastView.begin() + shared, view.begin() + RowBytes));
        // Identical views are excluded because a page of equal rows, such as all blank, also
        // matches itself shifted by a row.
        if (rowMove && view != lastView) {
            ++expectation.RowMoves;
            int line = SimulatedPc::LineAt(pc.Now());
            if (line < DisplayedLines) {
                ++expectation.RowMovesWhileDrawing;
                // -1 stands for no line yet, so the minimum needs its own test, while the maximum
                // below works from -1 as it is.
                if (expectation.FirstDrawnLine < 0 || line < expectation.FirstDrawnLine) {
                    expectation.FirstDrawnLine = line;
                }
                expectation.LastDrawnLine = std::max(expectation.LastDrawnLine, line);
            }
        }
        lastView = std::move(view);
    });
    expectation.Outcome = RunProgram(pc);
    pc.SetPacer(nullptr);
    expectation.Final = pc.Display();
    // Checkpoints the clock did not reach before the program ended get the final display, so each
    // one has an entry.
    for (; next < checkpoints.size(); ++next) {
        expectation.Checkpoints[checkpoints[next].second] = expectation.Final;
    }
    expectation.Frames = pc.Frames();
    expectation.FinalCursorRow = pc.CursorRow();
    expectation.FinalCursorColumn = pc.CursorColumn();
    expectation.ExitCode = pc.ExitCode();
    for (const TraceEvent& event : pc.Trace()) {
        if (event.Kind == TraceKind::BreakIgnored) {
            ++expectation.BreaksIgnored;
        }
    }
    return expectation;
}

std::vector<DisplaySnapshot> DocumentViews(const CarriedData* carried) {
    SimulatedPc pc;
    PrepareLikeDosbox(pc);
    if (carried != nullptr) pc.LoadCarried(carried->Block, carried->Document);
    // Held long enough for a row a frame from the first view to the last,
    // and a second more.
    const int64_t rows = static_cast<int64_t>(carried ? carried->Document.size() : DocumentImageBytes) / RowBytes;
    // A short document gets the 4000 ms minimum: Down is held from 1600 to 5600 ms, Esc follows at
    // 6000 ms and the time limit is 11000 ms.
    const int64_t holdFrom = 1600 * Ms, holdFor = std::max<int64_t>(4000 * Ms, rows * FrameNs + 1000 * Ms),
                  leaveAt = holdFrom + holdFor + 400 * Ms;
    pc.RecordFrames(true);
    pc.SetTimeLimit(leaveAt + RunAfterEndNs);
    pc.Keys().Press(KeyGreyDown, holdFrom);
    pc.Keys().Release(KeyGreyDown, holdFrom + holdFor);
    TapLikeXdotool(pc.Keys(), *FindKey("Esc"), leaveAt);
    RunOutcome outcome = RunProgram(pc);
    if (!outcome.Exited) {
        throw std::runtime_error("the simulated PC's walk through the document did not end: " + outcome.Why);
    }
    std::vector<DisplaySnapshot> views;
    int64_t lastChange = 0;
    for (const DisplaySnapshot& frame : pc.Frames()) {
        // Frames from before the hold or from Esc onwards are dropped, so start-up and exit
        // screens do not pass for views.
        if (frame.TimeNs < holdFrom || frame.TimeNs >= leaveAt) {
            continue;
        }
        if (views.empty() || !SamePage(views.back(), frame)) {
            views.push_back(frame);
            lastChange = frame.TimeNs;
        }
    }
    // The end counts as reached when the page stood still for the last 200 ms of the hold although
    // Down kept repeating every 33 ms. With a 4000 ms hold the last change may come no later than
    // 5400 ms. Fewer than two views means that nothing scrolled.
    if (views.size() < 2 || lastChange > holdFrom + holdFor - 200 * Ms) {
        throw std::runtime_error("the simulated PC's held Down did not come to the end of the document in " +
                                 std::to_string(holdFor / Ms) + " ms");
    }
    return views;
}
