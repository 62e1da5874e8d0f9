// A BIN screen dump: text memory as it is, a character byte and an
// attribute byte per cell, row after row, `width` cells a row.
#pragma once

#include <string_view>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"

// A `data` that is not a whole number of rows is a fault at its last,
// incomplete row; a single end-of-file byte (1Ah) after whole rows is not
// data.
bool ReadBinaryScreen(std::string_view data, int width, CellGrid& cells, ImportFault& fault);
