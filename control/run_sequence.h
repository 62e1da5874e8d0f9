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

// The whole run: takes the display, shows the document, navigates until
// Esc, gives the display back and ends the program with exit code 0.
void RunViewer();
