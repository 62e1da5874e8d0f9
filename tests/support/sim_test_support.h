// Helpers shared by the tests that run the viewer on the simulated PC.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "document/viewport.h"
#include "platform/sim/built_document.h"
#include "platform/sim/program_loader.h"
#include "platform/sim/simulated_pc.h"

constexpr int64_t Ms = 1000000;
constexpr int64_t Seconds = 1000 * Ms;

// The document offset whose view `block` is: the multiple of RowBytes at
// which DocumentImage holds exactly these bytes; -1 if none, -2 if several.
int DocumentOffsetOf(const uint8_t* block, uint16_t count);

// Records the document offset of every view moved to the document page.
struct ViewLog {
    std::vector<int> Offsets;
    std::vector<int64_t> TimesNs;
    void Attach(SimulatedPc& pc);
};

// Runs the navigation loop alone on `pc`, starting from `position` with
// the 23-row viewport, as the run sequence leaves it. Returns false if the
// loop was still running at the time limit.
bool RunNavigationFrom(SimulatedPc& pc, int32_t position, bool slowScroll = false);

// Runs the whole program on `pc` with the command tail `tail` and an Esc
// tapped at `escAt`, under a time limit well after it.
RunOutcome RunViewerUntilEsc(SimulatedPc& pc, int64_t escAt, const std::string& tail = "");

// The events of one kind, in order.
std::vector<TraceEvent> EventsOf(const SimulatedPc& pc, TraceKind kind);
