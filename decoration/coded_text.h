// The colour-coded text writer: puts one line of text with embedded colour
// codes ("@", one unread byte, background digit, foreground digit) straight
// into the status page of text memory.
#pragma once

#include <stdint.h>

// Draws the length-prefixed `text` from (column, row), both counted from 1,
// on the status page (text memory offset 0, 80 x 25 cells). A colour code
// sets Program.CurrentAttribute, which carries over to the next call; a code
// directly after another is taken as a code as well. Nothing is
// drawn past column 80 of the row, nor anywhere for a column outside 1 to
// 80 or a row outside 1 to 25; the codes still set Program.CurrentAttribute. The
// cursor does not move.
void WriteCodedText(const uint8_t* text, uint8_t column, uint8_t row);
