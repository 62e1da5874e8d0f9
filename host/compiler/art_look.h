// The look that art files bring besides their cells, read into the
// document's palette and font: palettes of DAC colours, 3 bytes a colour.
#pragma once

#include <stdint.h>

#include <array>
#include <optional>
#include <string_view>

#include "host/compiler/cell_grid.h"
#include "host/compiler/document_look.h"
#include "host/compiler/import_fault.h"

// Cells with the palette and font their file brings, as iCE Draw and
// ArtWorx files bring both.
struct CellsWithLook {
    CellGrid Cells;
    std::optional<DocumentPalette> Palette;
    std::optional<DocumentFont> Font;
};

// The bytes of a font of 256 glyphs of LookFontHeight scan lines.
constexpr size_t FontBytes256 = static_cast<size_t>(LookFontHeight) * LookFontGlyphs;

// The palette entries that give colours 0 to 15 where they are the first 16.
constexpr std::array<uint8_t, 16> FirstSixteenEntries = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Reads the 16 colours of a palette of 3-byte entries (red, green, blue, 0
// to 63 each) that starts at byte `at` of a file's `bytes`, colour i from
// entry `entries[i]`; the bytes must be there. False, with `fault` at the
// byte, for a value above 63.
bool ReadDacPalette(std::string_view bytes, size_t at, const std::array<uint8_t, 16>& entries,
                    DocumentPalette& palette, ImportFault& fault);

// Whether `palette` is the VGA's own 16 colours as the BIOS sets them.
bool IsBiosPalette(const DocumentPalette& palette);
