// Code page 437, the character set of the PC's text modes, and its standard
// mapping to Unicode (with the graphic forms of the codes below 20h and 7Fh).
#pragma once

#include <stdint.h>

// The Unicode code point shown for CP437 code `code`; 0 for code 00h.
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 code of `codePoint`, or -1 when it has no CP437 form.
int UnicodeToCp437(char32_t codePoint);
