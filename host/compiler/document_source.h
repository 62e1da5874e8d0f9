// The document's source form: UTF-8 text, one line per row of 80 cells.
//
//   {BF}  sets the attribute of the cells that follow (two hex digits,
//         background 0-7, foreground 0-F); it holds until the next code,
//         across line ends. The first row starts in 07h.
//   {{    is a literal "{".
//   Every other character is one cell, in its code page 437 form. A row
//   shorter than 80 cells is filled with blanks in the current attribute.
//
// The source must have exactly 129 rows, no row wider than 80 cells, no
// character without a code page 437 form or whose code is below 20h, and
// no attribute with bit 7 (blink) set.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"

constexpr int DocumentRows = 129;
constexpr int DocumentColumns = 80;

// Where and why a source was refused; line and column count from 1.
struct SourceFault {
    int Line = 0;
    int Column = 0;
    std::string What;
};

// Converts `source` into the 20,640-byte image. On a fault returns false,
// leaves `image` empty and describes the first fault found.
bool CompileDocumentSource(std::string_view source, std::vector<uint8_t>& image, SourceFault& fault);

// Reads `source` by the same rules into cells, but with any number of rows
// and with background digits 8 to F, which set bit 7: the row count and the
// blink bit are then for the caller to judge. A fault leaves `cells` empty.
bool ReadDocumentSource(std::string_view source, CellGrid& cells, SourceFault& fault);
