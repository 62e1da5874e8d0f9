// The document as the viewer carries it: 25 to 409 rows of 80 cells (one
// page to one 64 KiB segment), no attribute that would blink unasked.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/compiler/cell_grid.h"

constexpr int MinImageRows = 25;
constexpr int MaxImageRows = 409;

// What to do with an attribute whose bit 7 is set, which the viewer's
// screen shows as blink (in the document it may mean blink or, with iCE
// colours, a bright background).
enum class BlinkBit {
    Refuse,  // a fault naming the first such cell
    Keep,    // kept: it blinks on the viewer's screen
    Fold,    // cleared: the cell keeps its dark background and does not blink
    Ice,     // kept as a bright background: the viewer switches blink off
};

// Clears bit 7 of every attribute; returns how many cells had it.
size_t FoldBlinkBit(CellGrid& cells);

// Makes the image, 160 bytes a row, from an 80-cell-wide document. Fewer
// than MinImageRows rows are filled up to a page with blank rows in 07h,
// said in `notes`; more than MaxImageRows is a fault that gives the count
// and the limit, as is bit 7 under BlinkBit::Refuse.
bool MakeViewerImage(const CellGrid& cells, bool iceColours, BlinkBit blinkBit,
                     std::vector<uint8_t>& image, std::vector<std::string>& notes, std::string& fault);
