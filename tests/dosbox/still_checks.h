// The checks of a scenario's still screens and files: each capture named
// after a step beside the simulated PC's screen at that step's time, the
// first view, the closing screen with the shell's prompt below it, the
// screen's lines after a command, and the files DOS wrote on drive C:.
#pragma once

#include "tests/dosbox/check_report.h"
#include "tests/dosbox/scenario_run.h"

// Checks each step of the scenario that is a check of a still screen or a
// file, in order; the other steps pass.
void CheckStills(const ScenarioRun& run, Report& out);
