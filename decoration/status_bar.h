// The split-screen status bar: two rows at the top of the status page,
// shown below the document page by the VGA's Line Compare split.
#pragma once

#include <stdint.h>

// Line Compare values with the bar out of sight and fully shown (two rows
// of the 16-scan-line font above the bottom of 400 scan lines).
constexpr uint16_t SplitOff = 400;
constexpr uint16_t SplitOn = 368;

// Draws the bar's two rows (the carried block's status bar texts) on rows 1
// and 2 of the status page, then slides it in from the bottom edge one scan
// line per step.
void RevealStatusBar();

// Slides the bar out, one scan line per step, until it is out of sight.
void HideStatusBar();
