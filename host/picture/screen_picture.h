// Pictures of the text-mode screen: the 400 scan lines that the monitor shows
// in mode 3, drawn with a code page 437 font as a 640x400 RGB picture.
#pragma once

#include <stdint.h>

#include <array>
#include <optional>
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

// How the VGA is set to show the cells: its 16 colours (the DAC entries of
// the attribute colours), a second character map, and the width of a
// character cell.
struct ScreenLook {
    std::array<uint32_t, 16> Palette = VgaPalette;
    // Glyphs 256-511: where set, attribute bit 3 selects them and, as the
    // colour planes are set for such fonts, no longer brightens the colour.
    std::optional<Font8x16> SecondMap;
    // 9 dots a cell: the ninth column repeats the eighth for C0h-DFh, the
    // box-drawing codes, and is background for the rest.
    bool NineDots = false;
    int CellWidth() const { return NineDots ? 9 : GlyphWidth; }
};

// The 8-bit form of a 6-bit DAC value, as a monitor shows it: 2Ah is AAh.
uint8_t DacTo8Bits(uint8_t value);

// Draws the 400 scan lines with 8x16 glyphs: attribute bits 0-3 are the
// foreground colour and bits 4-6 the background colour; a blinking cell
// (bit 7) is drawn in its visible phase. Returns 80 * look.CellWidth() *
// ScreenHeight * 3 bytes, RGB, row by row from the top.
std::vector<uint8_t> RenderScreen(const ScreenScan& screen, const Font8x16& font,
                                  const ScreenLook& look = ScreenLook{});
