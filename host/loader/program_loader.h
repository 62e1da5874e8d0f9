// Runs the viewer program on a simulated PC, as DOS would load and start a
// viewer file: its carried block and document in place, its variables
// zeroed, then its entry point.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "host/viewer_file/carried_block_writer.h"
#include "platform/sim/simulated_pc.h"

// How a run ended.
struct RunOutcome {
    bool Exited = false;          // the program ended through ExitToDos
    bool TimedOut = false;        // the virtual clock passed the time limit
    bool Terminated = false;      // the machine ended it (an unheld break)
    std::string Why;
};

// Runs the program on `pc` until it exits, is ended, or runs past the
// time limit set on `pc`. A program that returns from its entry point has
// not ended through ExitToDos and does not count as exited.
RunOutcome RunProgram(SimulatedPc& pc);

// The same with another entry point in the viewer's place.
RunOutcome RunProgram(SimulatedPc& pc, void (*entry)());

// Zeroes the program's variables, all of them in one object, as the DOS
// start-up does with its uninitialised data.
void ClearProgramState();

// A document that cannot be carried: what the writer of the block said of it.
struct LoadFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The carried data of `document` with the project's texts, with 16
// background colours when `backgroundIntensity`. Throws LoadFault when the
// writer refuses the document, so that no run starts on an empty block.
CarriedData ProjectCarriedData(const std::vector<uint8_t>& document, bool backgroundIntensity);

// The carried data of the build's own viewer: the document it carries
// (DocumentImage) and the project's texts; throws LoadFault as
// ProjectCarriedData does.
CarriedData BuiltCarriedData();

// Loads the program on `pc` as DOS and the start-up code leave it before
// the entry point: the carried data that `pc` was given, or the build's
// own when none was (throwing LoadFault when that cannot be carried), and
// the variables zeroed.
void LoadProgram(SimulatedPc& pc);
