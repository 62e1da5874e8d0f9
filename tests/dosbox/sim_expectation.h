// What the simulated PC shows for a scenario: the viewer run on it with the
// scenario's keys at the scenario's times.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "host/loader/program_loader.h"
#include "platform/sim/simulated_pc.h"
#include "tests/dosbox/scenario.h"

// DOSBox's keyboard repeats a held key after 500 ms, every 33 ms; the
// simulated keyboard is set the same way so that both see the same bytes.
constexpr int64_t DosboxTypematicDelayNs = 500000000;
constexpr int64_t DosboxTypematicPeriodNs = 33000000;

struct Expectation {
    std::vector<DisplaySnapshot> Frames;                 // one a vertical retrace
    std::map<std::string, DisplaySnapshot> Checkpoints;  // by check name
    DisplaySnapshot Final;                               // when the program had ended
    uint8_t FinalCursorRow = 0;                          // from 1
    uint8_t FinalCursorColumn = 0;
    RunOutcome Outcome;
    uint8_t ExitCode = 0;
    int BreaksIgnored = 0;
    // Where the beam was when the program moved the view by one row: the
    // row moves made while scan lines 0-399 were being drawn (a frame shows
    // them torn), and the lowest and highest such line.
    int RowMoves = 0;
    int RowMovesWhileDrawing = 0;
    int FirstDrawnLine = -1;
    int LastDrawnLine = -1;
};

// Runs the scenario's viewer run on a fresh simulated PC, carrying the
// viewer file's `carried` data (by default the build's own).
Expectation RunOnSimulatedPc(const Scenario& scenario, const CarriedData* carried = nullptr);

// Every view of the document the viewer can show with the status bar up,
// first row first: the simulated PC's display after a held Down from the
// top until the view stops moving (for the viewer that carries `carried`,
// by default the build's own).
std::vector<DisplaySnapshot> DocumentViews(const CarriedData* carried = nullptr);

// A tap as the DOSBox driver sends it (as "xdotool key" would, in one batch
// of X events): pressed and let go at once, with Ctrl first down and first
// up when the key needs it. DOSBox then delivers the codes back to back,
// each 0.3 ms after a read of the one before; the simulated keyboard keeps
// the make code in the controller for 1 ms.
void TapLikeXdotool(KeyboardModel& keys, const ScenarioKey& key, int64_t at);

// Sets the simulated PC as DOSBox starts a program typed at its prompt:
// Enter's make code still in the keyboard controller, its break code 1 ms on.
void PrepareLikeDosbox(SimulatedPc& pc);
