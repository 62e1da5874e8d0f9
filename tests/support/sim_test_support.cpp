#include "tests/support/sim_test_support.h"

#include <cstring>

#include "control/carried_block.h"
#include "control/navigation.h"

int DocumentOffsetOf(const uint8_t* block, uint16_t count) {
    int found = -1;
    for (int offset = 0; offset + count <= DocumentImageBytes; offset += RowBytes) {
        if (std::memcmp(DocumentImage + offset, block, count) == 0) {
            if (found >= 0) {
                return -2;
            }
            found = offset;
        }
    }
    return found;
}

void ViewLog::Attach(SimulatedPc& pc) {
    pc.WatchTextMoves([this, &pc](uint16_t offset, const uint8_t* source, uint16_t count) {
        if (offset == DocumentPageOffset) {
            Offsets.push_back(DocumentOffsetOf(source, count));
            TimesNs.push_back(pc.Now());
        }
    });
}

bool RunNavigationFrom(SimulatedPc& pc, int32_t position, bool slowScroll) {
    SetActivePc(&pc);
    LoadProgram(pc);
    TakeCarriedBlock();
    PageBytes = ViewportBytes;
    ViewPosition = position;
    SlowScroll = slowScroll;
    bool ended = true;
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

std::vector<TraceEvent> EventsOf(const SimulatedPc& pc, TraceKind kind) {
    std::vector<TraceEvent> events;
    for (const TraceEvent& event : pc.Trace()) {
        if (event.Kind == kind) {
            events.push_back(event);
        }
    }
    return events;
}
