// iCE Draw (.idf): a 12-byte header (04h and "1.4" or "1.3", then the
// drawing's first and last column and row, x1 y1 x2 y2, 16-bit
// little-endian numbers), the cells, then a font of 256 glyphs of 16 bytes
// and a palette of 16 colours of 3 bytes (6 bits each) at the end.
//
// The cells are character and attribute pairs, row after row, x2 - x1 + 1
// cells a row; the pair 01h 00h starts a run: a 16-bit count, then the
// character and attribute drawn that many times. Bit 7 of an attribute is
// a bright background (iCE colours). A run or the cells may not go past
// the drawing's last cell, (y2 - y1 + 1) rows of cells; when they stop
// short of it, the rest is blank.
#pragma once

#include <string_view>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"
#include "host/compiler/art_look.h"

// Reads `data` (a file's bytes before any SAUCE record and its end-of-file byte).
bool ReadIceDraw(std::string_view data, CellsWithLook& document, ImportFault& fault);

// Whether `bytes` start as an iCE Draw file does.
bool LooksLikeIceDraw(std::string_view bytes);
