// The plan the drivers play: a scenario laid out as timed actions.
//
// The scenario files are read, checked and timed once, here, and both
// emulator suites play the same plan: tests/dosbox/run_end_to_end.py in
// DOSBox 0.74 and tests/dosbox_x/run_end_to_end.mjs in DOSBox-X. What they
// share is this format and its one writer. Each keeps its own player,
// because playing is what differs: the DOSBox driver sends X key events
// through xdotool and XTEST in real time and takes DOSBox's own captures,
// while the DOSBox-X driver hands key events to the emulator's API in Node
// and records the frames it is sent; the two run in different languages
// because each emulator is driven from its own side (X tools from Python,
// the WebAssembly build from Node). A line is split into its time, action
// and words by a single split on spaces, which is all each player reads of
// the format beyond the action names below.
#pragma once

#include <string>

#include "tests/dosbox/scenario.h"

// The scenario as the driver plays it in DOSBox: one action a line,
// "TIME ACTION ARGUMENTS", TIME in seconds from the launch's Enter; the
// actions are viewer-file (first, at time 0, where the scenario names one:
// the file to put on drive C:, and the name to put it under where that is
// not TOLV_NFO.EXE), launch, first-view, key,
// keydown, keyup, type, burst (taps at offsets in seconds from the action's
// time: "burst 0.000 Down 0.120 Prior ..."), stable (capture once still),
// shell and end. Keys are named as X names them.
// The steps before the launch come first, with the time 0: each a shell
// action and a stable one (named "command-LINE") that waits until it is
// done. The end action names the files on drive C: the checks read, if any.
std::string DriverPlan(const Scenario& scenario);
