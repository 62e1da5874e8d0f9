// TundraDraw (.tnd): 18h and "TUNDRA24", then a stream of bytes drawn in
// order at a cursor that goes on to the next row after column 80:
//
//   01h, row, column     the cursor to that row and column, each a 32-bit
//                        big-endian number from 0
//   02h, C, colour       the character C in a new foreground colour
//   04h, C, colour       the character C in a new background colour
//   06h, C, colour, colour   both, the foreground's first
//   any other byte       the character of that code in the colours set
//
// A colour is 4 bytes: one not used, then red, green and blue, 8 bits each.
// What is drawn before any colour is set is light grey on black.
//
// The viewer's text cells have 16 colours. Where the document uses 16 or
// fewer, those are its palette; where it uses more, its palette is the 16
// it uses most (counting each cell's background, and its foreground where
// the character is not a blank), and every other colour is drawn in the
// nearest of them. Colours that are the VGA's own keep their places (red
// stays 4), so a document in the VGA's colours needs no palette. A
// background colour of 8 to 15 makes the document one of iCE colours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"
#include <optional>

#include "host/compiler/document_look.h"

struct TundraDrawDocument {
    CellGrid Cells;
    std::optional<DocumentPalette> Palette;  // none where it is the VGA's own
    bool IceColours = false;
    // How many colours the document uses, how many cells are drawn in a
    // colour not their own, and the largest distance (in 8-bit red, green
    // and blue) between a colour and the one it is drawn in.
    size_t Colours = 0;
    size_t NearestCells = 0;
    double LargestError = 0;
};

bool ReadTundraDraw(std::string_view data, TundraDrawDocument& document, ImportFault& fault);

// Whether `bytes` start as a TundraDraw file does.
bool LooksLikeTundraDraw(std::string_view bytes);
