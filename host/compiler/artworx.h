// ArtWorx (.adf): a version byte (1), a palette of 64 colours of 3 bytes
// (6 bits each, the EGA's 64), a font of 256 glyphs of 16 bytes, then the
// cells, character and attribute pairs, 80 a row, to the end. The 16
// attribute colours are palette entries 0 1 2 3 4 5 20 7 56 to 63, the EGA's
// choice for them. Bit 7 of an attribute is a bright background (iCE
// colours).
#pragma once

#include <string_view>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"
#include "host/compiler/art_look.h"

// Reads `data` (a file's bytes before any SAUCE record and its end-of-file
// byte); a last row that is not whole is filled with blanks.
bool ReadArtWorx(std::string_view data, CellsWithLook& document, ImportFault& fault);

// Whether `bytes` are laid out as an ArtWorx file: its version byte, a
// palette of 6-bit values, and whole rows of cells after the font.
bool LooksLikeArtWorx(std::string_view bytes);
