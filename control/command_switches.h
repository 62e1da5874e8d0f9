// The program's switches, read from its DOS command tail.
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

// Takes the command tail's switch: "/TOLV" as its first word slows every
// row move (Program.SlowScroll).
void TakeSwitches();
