// Text out through DOS for the suite's small DOS programs: what they print
// goes to standard output, so the shell can send it to a file.
#pragma once

#include <stdint.h>

// DOS service 40h on handle 1: writes the bytes of `text` up to its zero.
void WriteText(const char* text);

// Writes `value` as `digits` upper-case hexadecimal digits.
void WriteHex(uint16_t value, int digits);
