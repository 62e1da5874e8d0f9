// The viewer's life from start-up to exit, as one fixed sequence of phases.
#pragma once

#include <stdint.h>

// Copies the length-prefixed `text` (at most 255 bytes) to `result` with
// every byte "a" to "z" replaced by "A" to "Z"; all other bytes, those from
// 80h up included, are kept. `result` may be `text` itself.
void UpperCaseAscii(const uint8_t* text, uint8_t* result);

// True when the first word of the length-prefixed command tail, in any
// letter case, is exactly "/TOLV". Words are separated by runs of bytes
// 00h to 20h; quotes mean nothing.
bool FirstArgumentIsSlowSwitch(const uint8_t* commandTail);

// Hides the text cursor, or shows it with scan lines 12 to 13.
void SetCursorHidden(bool hidden);

// Makes bit 7 of a text attribute a bright background instead of blink,
// through the BIOS, until the next mode set.
void SetBackgroundIntensity();

// Takes the command tail's switch: "/TOLV" as its first word slows every
// row move (Program.SlowScroll).
void TakeSwitches();

// Makes every view from now on the viewport between the status bar's rows
// (Program.ViewBytes), as it is from the bar's reveal to the end of
// navigation.
void EnterViewport();

// The whole run: takes the display (with 16 background colours when the
// carried block asks for them), shows the document, navigates until Esc,
// gives the display back and ends the program with exit code 0.
void RunViewer();
