// What an art file brings for its own look besides its cells: its 16
// colours, as the VGA's DAC takes them, and its font. The readers fill it
// in as the file stores them; how a document's look reaches the viewer's
// screen is decided where the document is made into a viewer.
#pragma once

#include <stdint.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"

// 16 colours for the attribute colours 0 to 15: red, green and blue, each
// 0 to 63.
using DacColours = std::array<uint8_t, 48>;

constexpr int OwnGlyphHeight = 16;
constexpr int OwnGlyphs = 256;
constexpr size_t OwnFontBytes = static_cast<size_t>(OwnGlyphHeight) * OwnGlyphs;

struct OwnLook {
    std::optional<DacColours> Palette;  // none: the VGA's own 16 colours
    std::vector<uint8_t> Font;          // OwnFontBytes, 16 a glyph, one a scan line; empty: the VGA's own
};

// Cells and the look they are drawn in, as iCE Draw and ArtWorx files
// bring both.
struct CellsWithLook {
    CellGrid Cells;
    OwnLook Look;
};

// A DAC value, 0 to 63, as the 8 bits a picture shows it in.
inline uint8_t DacToRgb8(uint8_t value) { return static_cast<uint8_t>(value << 2 | value >> 4); }

// Whether `colours` are the VGA's own 16.
bool IsVgaPalette(const DacColours& colours);

// Reads 16 colours from the palette of 3-byte entries at `at` of a file's
// `bytes`, colour i from entry `entries[i]`; false with `fault` at the first
// byte above 63.
bool ReadDacColours(std::string_view bytes, size_t at, const std::array<uint8_t, 16>& entries, DacColours& colours,
                    ImportFault& fault);
