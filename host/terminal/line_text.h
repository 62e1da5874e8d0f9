// Cells written one after another as coloured text, with no cursor
// movement: the lines the viewer leaves on the normal screen when it ends,
// and the document as a text file.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/terminal/pen.h"
#include "host/terminal/text_screen.h"

// The cells of `line` up to the last one that shows something; blanks on
// black at the end are left out.
int VisibleLength(const TextLine& line);

// Appends cells [0, count) of `line`. With `blackIsTerminal` a black
// background is left to the terminal's own background, so that the text
// sits on the normal screen like the shell's own.
void AppendLineText(const TextLine& line, int count, const PenColours& colours, Pen& pen, bool blackIsTerminal,
                    std::string& out);

// Text rows [0, rows) of `text` (text memory from offset 0) as lines, each
// ended by resetting the colours and a carriage return and line feed.
std::string ClosingLines(const std::vector<uint8_t>& text, int rows, const PenColours& colours);
