// XBin: an 11-byte header ("XBIN", 1Ah, width and height in cells as
// 16-bit little-endian numbers, the font's height in scan lines, flags),
// then an optional palette and font, then the cells, each a character and
// an attribute byte, plain or compressed in runs.
//
// Flags: bit 0 a palette follows, bit 1 a font, bit 2 the cells are
// compressed, bit 3 bit 7 of an attribute is a bright background, bit 4 the
// font has 512 characters. The palette is 16 entries of red, green and blue,
// 0 to 63 each (48 bytes); the font is the header's font height in bytes a
// glyph, 256 glyphs or 512. The viewer loads both into the VGA, whose 25
// rows need a font of 16 scan lines: a font of another height is refused,
// as is a 512-character flag without a font of 512 characters.
//
// A compressed run starts with a byte whose top two bits give its kind and
// whose low six bits give its length less one (1 to 64 cells): 0 that many
// character and attribute pairs, 1 one character then that many attributes,
// 2 one attribute then that many characters, 3 one pair for all the cells.
// Runs may run on from one row into the next, but not past the last cell.
#pragma once

#include <optional>
#include <string_view>

#include "host/compiler/cell_grid.h"
#include "host/compiler/document_look.h"
#include "host/compiler/import_fault.h"

struct XBinDocument {
    CellGrid Cells;
    bool IceColours = false;
    std::optional<DocumentPalette> Palette;
    std::optional<DocumentFont> Font;
};

// Reads `body` (a file's bytes before any SAUCE record); bytes after the
// last cell are not looked at.
bool ReadXBin(std::string_view body, XBinDocument& document, ImportFault& fault);

// Whether `bytes` start as an XBin file does.
bool LooksLikeXBin(std::string_view bytes);
