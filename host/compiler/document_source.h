// The document's source form: UTF-8 text, one line per row of 80 cells.
//
//   {BF}  sets the attribute of the cells that follow (two hex digits,
//         background 0-7, foreground 0-F); it holds until the next code,
//         across line ends. The first row starts in 07h.
//   {{    is a literal "{".
//   Every other character is one cell, in its code page 437 form. A row
//   shorter than 80 cells is filled with blanks in the current attribute.
//
// A source may have any number of rows (the viewer's image is then padded
// or refused by its own rules) but no row wider than 80 cells, and no
// character without a code page 437 form or whose code is below 20h.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"

constexpr int DocumentColumns = 80;

// Where and why a source was refused; line and column count from 1.
struct SourceFault {
    int Line = 0;
    int Column = 0;
    std::string What;
};

// The value of a hexadecimal digit, either case, or -1: the digits of
// {BF} codes, and of the colour codes of the formats that spell theirs so.
int HexDigit(char c);

// Reads `source` into cells, a row of 80 cells for each line. Background
// digits 8 to F set bit 7 of the attribute; whether that blinks is for the
// caller to judge. On a fault returns false, leaves `cells` empty and
// describes the first fault found.
bool ReadDocumentSource(std::string_view source, CellGrid& cells, SourceFault& fault);
