// The navigation loop: samples the keyboard controller's last scan code and
// moves the view until Esc.
#pragma once

#include <stdint.h>

// Single-row moves of a page step.
constexpr uint16_t PageStepCount = 23;

// Paces one single-row move: waits for the start of a vertical retrace,
// pauses 7 ms under Program.SlowScroll (set by the "/TOLV" switch), and
// empties the BIOS keyboard buffer.
void PaceLineStep();

// Runs the navigation loop; returns once the Esc make code has been read.
void RunNavigation();
