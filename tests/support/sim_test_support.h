// Helpers shared by the tests that run the viewer on the simulated PC.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "host/loader/program_loader.h"
#include "host/viewer_file/viewer_texts.h"
#include "platform/program_state.h"
#include "platform/sim/simulated_pc.h"

constexpr int64_t Ms = 1000000;
constexpr int64_t Seconds = 1000 * Ms;

// The document offset whose view `block` is: the multiple of RowBytes at
// which `document` holds exactly these bytes; -1 if none, -2 if several.
int DocumentOffsetOf(const std::vector<uint8_t>& document, const uint8_t* block, uint16_t count);

// A document of `rows` rows as the compiler makes it (padded to a page),
// every row of the document itself different from every other.
std::vector<uint8_t> NumberedDocument(int rows);

// Loads `pc` with `document` and the project's texts, or with `texts`.
void LoadDocument(SimulatedPc& pc, const std::vector<uint8_t>& document);
void LoadDocument(SimulatedPc& pc, const std::vector<uint8_t>& document, const ViewerTexts& texts,
                  bool backgroundIntensity = false);

// The document offsets the program read its views from, in order.
std::vector<int> ViewOffsets(const SimulatedPc& pc);

// Records the document offset of every view moved to the document page, in
// the document the simulated PC carries.
struct ViewLog {
    std::vector<int> Offsets;
    std::vector<int64_t> TimesNs;
    void Attach(SimulatedPc& pc);
};

// Runs the navigation loop alone on `pc`, on the program as the run
// sequence hands it over (the carried block and the switches taken, the
// 23-row viewport), with the view at `position` and "/TOLV" given when
// `slowScroll`. Returns false if the loop was still running at the time
// limit.
bool RunNavigationFrom(SimulatedPc& pc, int32_t position, bool slowScroll = false);

// Runs the whole program on `pc` with the command tail `tail` and an Esc
// tapped at `escAt`, under a time limit well after it.
RunOutcome RunViewerUntilEsc(SimulatedPc& pc, int64_t escAt, const std::string& tail = "");

// Ctrl-Break, then Ctrl-C, with Control held from `atNs` for 400 ms.
void PressBreakKeys(KeyboardModel& keys, int64_t atNs);

// The events of one kind, in order.
std::vector<TraceEvent> EventsOf(const SimulatedPc& pc, TraceKind kind);
