// The checks of DOSBox's video of a scenario (every frame, from the first
// view to the slide-out) beside the simulated PC's frames: no frame that is
// no view, tears only where the simulated PC moved while drawing, the slides'
// lengths, and the screens in the same order with the same frame counts
// (or, after holds and bursts, at most one row a frame and held keys one
// row a frame).
#pragma once

#include "tests/dosbox/check_report.h"
#include "tests/dosbox/scenario_run.h"

void CheckVideo(const ScenarioRun& run, Report& out);
