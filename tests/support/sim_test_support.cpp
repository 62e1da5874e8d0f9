/*
 * Sets up, drives and observes the viewer on a simulated PC. A document is loaded first, then the
 * program runs either whole through RunProgram or as the navigation loop alone. What it did is
 * read from the PC's trace afterwards or gathered by a watcher during the run. A document that
 * cannot be built is reported as a GoogleTest failure, not returned.
 */
#include "tests/support/sim_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "control/command_switches.h"
#include "control/navigation.h"
#include "control/run_sequence.h"
#include "platform/carried_block.h"

int DocumentOffsetOf(const std::vector<uint8_t>& document, const uint8_t* block, uint16_t count) {
    int found = -1;
    // Goes on after a match, since a second one makes the answer ambiguous: among blank rows the
    // same block can fit at several offsets, which gives -2.
    for (size_t offset = 0; offset + count <= document.size(); offset += RowBytes) {
        if (std::memcmp(document.data() + offset, block, count) == 0) {
            if (found >= 0) {
                return -2;
            }
            found = static_cast<int>(offset);
        }
    }
    return found;
}

std::vector<uint8_t> NumberedDocument(int rows) {
    std::vector<uint8_t> document;
    for (int row = 1; row <= std::max(rows, 25); ++row) {
        const std::string text = row <= rows ? "row " + std::to_string(row) : "";
        for (int column = 0; column < 80; ++column) {
            document.push_back(column < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column]) : ' ');
            // Attributes run from 10h to 6Fh and repeat after 96 rows, so the number in the text
            // is what keeps rows apart. Rows added to reach 25 are blanks with 07h.
            document.push_back(row <= rows ? static_cast<uint8_t>(0x10 + row % 0x60) : 0x07);
        }
    }
    return document;
}

void LoadDocument(SimulatedPc& pc, const std::vector<uint8_t>& document) {
    LoadDocument(pc, document, ProjectTexts());
}

void LoadDocument(SimulatedPc& pc, const std::vector<uint8_t>& document, const ViewerTexts& texts,
                  bool backgroundIntensity) {
    CarriedData carried;
    std::string fault;
    if (!MakeCarriedData(document, texts, backgroundIntensity, carried, fault)) {
        ADD_FAILURE() << fault;
        return;
    }
    pc.LoadCarried(std::move(carried.Block), std::move(carried.Document));
}

std::vector<int> ViewOffsets(const SimulatedPc& pc) {
    std::vector<int> offsets;
    for (const TraceEvent& event : EventsOf(pc, TraceKind::DocumentMove)) {
        offsets.push_back(event.Number);
    }
    return offsets;
}

void ViewLog::Attach(SimulatedPc& pc) {
    // The callback keeps `this` and `pc`, so the log must stay in place while the PC can still
    // run. A block found nowhere or more than once is logged as -1 or -2.
    pc.WatchTextMoves([this, &pc](uint16_t offset, const uint8_t* source, uint16_t count) {
        if (offset == DocumentPageOffset) {
            Offsets.push_back(DocumentOffsetOf(pc.CarriedDocument(), source, count));
            TimesNs.push_back(pc.Now());
        }
    });
}

bool RunNavigationFrom(SimulatedPc& pc, int32_t position, bool slowScroll) {
    pc.SetCommandTail(slowScroll ? "/TOLV" : "");
    SetActivePc(&pc);
    LoadProgram(pc);
    TakeCarriedBlock();
    TakeSwitches();
    EnterViewport();
    Program.ViewPosition = position;
    bool ended = true;
    // The time limit arrives as an exception out of the loop; catching it here lets the active PC
    // be cleared on this way out too.
    try {
        RunNavigation();
    } catch (const SimulationTimeLimit&) {
        ended = false;
    }
    SetActivePc(nullptr);
    return ended;
}

RunOutcome RunViewerUntilEsc(SimulatedPc& pc, int64_t escAt, const std::string& tail) {
    pc.SetCommandTail(tail);
    pc.SetTimeLimit(escAt + 10 * Seconds);
    pc.Keys().Tap(KeyEsc, escAt);
    return RunProgram(pc);
}

void PressBreakKeys(KeyboardModel& keys, int64_t atNs) {
    keys.Press(KeyControl, atNs);
    keys.Tap(KeyBreak, atNs + 100 * Ms);
    keys.Tap(KeyC, atNs + 300 * Ms);
    keys.Release(KeyControl, atNs + 400 * Ms);
}

std::vector<TraceEvent> EventsOf(const SimulatedPc& pc, TraceKind kind) {
    std::vector<TraceEvent> events;
    for (const TraceEvent& event : pc.Trace()) {
        if (event.Kind == kind) {
            events.push_back(event);
        }
    }
    return events;
}
