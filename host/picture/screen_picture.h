// Pictures of the text-mode screen: the 400 scan lines that the monitor shows
// in mode 3, drawn with a code page 437 font as a 640x400 RGB picture.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "host/picture/console_font.h"

constexpr int ScreenScanLines = 400;
constexpr int ScreenColumns = 80;
constexpr int ScreenWidth = ScreenColumns * GlyphWidth;  // 640 pixels
constexpr int ScreenHeight = ScreenScanLines;            // 400 pixels

// One displayed scan line: the 80 cells (character, attribute byte pairs:
// 160 bytes) of the text row on view there, and which of the glyph's 16 rows
// is drawn. A GlyphRow past the glyph's last row draws as background only.
struct ScanLineCells {
    std::array<uint8_t, ScreenColumns * 2> Cells;
    uint8_t GlyphRow;
    // Bit 7 of an attribute a bright background (16 background colours)
    // rather than blink, which is drawn in the dark background.
    bool BrightBackgrounds = false;
};
using ScreenScan = std::array<ScanLineCells, ScreenScanLines>;

// The 16 colours of the text modes as the BIOS sets the DAC for mode 3,
// as 0xRRGGBB, indexed by attribute colour number.
extern const std::array<uint32_t, 16> VgaPalette;

// Draws the 400 scan lines with 8x16 glyphs: attribute bits 0-3 are the
// foreground colour and bits 4-6 the background colour; a blinking cell
// (bit 7) is drawn in its visible phase. Returns ScreenWidth * ScreenHeight
// * 3 bytes, RGB, row by row from the top.
std::vector<uint8_t> RenderScreen(const ScreenScan& screen, const Font8x16& font);
