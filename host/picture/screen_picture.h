// Pictures of the text-mode screen: the 400 scan lines that the monitor shows
// in mode 3, drawn with a code page 437 font as a 640x400 RGB picture, and
// PNG files to keep such pictures in and to read screen captures from.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

constexpr int ScreenScanLines = 400;
constexpr int ScreenColumns = 80;
constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;
constexpr int ScreenWidth = ScreenColumns * GlyphWidth;  // 640 pixels
constexpr int ScreenHeight = ScreenScanLines;            // 400 pixels

// One displayed scan line: the 80 cells (character, attribute byte pairs:
// 160 bytes) of the text row on view there, and which of the glyph's 16 rows
// is drawn. A GlyphRow past the glyph's last row draws as background only.
struct ScanLineCells {
    std::array<uint8_t, ScreenColumns * 2> Cells;
    uint8_t GlyphRow;
};
using ScreenScan = std::array<ScanLineCells, ScreenScanLines>;

// 256 glyphs of 8x16 pixels, one byte per glyph row, bit 7 the leftmost pixel.
struct Font8x16 {
    std::array<std::array<uint8_t, GlyphHeight>, 256> Glyphs;
};

// Reads a PSF1 or PSF2 console font, plain or gzip-compressed, that is 8
// pixels wide and 16 high and has a Unicode table, and gives each CP437 code
// the glyph that the table maps to that code's character. A code whose
// character the font lacks takes the glyph of a close stand-in when the font
// has one (FFh the space, a double box line the single one, ...), otherwise
// an empty glyph; those codes are listed in `missing` when it is given.
// False, with `error` saying what is wrong with which file, when the file
// cannot be read or is not such a font.
bool LoadConsoleFont(const std::string& path, Font8x16& font, std::string& error,
                     std::vector<uint8_t>* missing = nullptr);

// The 16 colours of the text modes as the BIOS sets the DAC for mode 3,
// as 0xRRGGBB, indexed by attribute colour number.
extern const std::array<uint32_t, 16> VgaPalette;

// Draws the 400 scan lines with 8x16 glyphs: attribute bits 0-3 are the
// foreground colour and bits 4-6 the background colour; a blinking cell
// (bit 7) is drawn in its visible phase. Returns ScreenWidth * ScreenHeight
// * 3 bytes, RGB, row by row from the top.
std::vector<uint8_t> RenderScreen(const ScreenScan& screen, const Font8x16& font);

// Writes `rgb` (width * height * 3 bytes, row by row) as an 8-bit RGB PNG.
// The file appears whole or not at all: on failure no file is left behind
// and an existing file of that name is untouched.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

// Encodes `rgb` (width * height * 3 bytes, row by row) as the bytes of a
// 4-bit palette PNG with `palette` (0xRRGGBB) as its colours: a sixth of the
// data of an RGB picture to compress, so several times faster to make and
// smaller. False, with `error` saying why, when a pixel has a colour that
// is not in the palette.
bool EncodePalettePng(int width, int height, const std::vector<uint8_t>& rgb,
                      const std::array<uint32_t, 16>& palette, std::string& png, std::string& error);

// EncodePalettePng's picture written to `path`. False, with `error` naming
// the file, when the picture cannot be made or the file cannot be written;
// a failed write leaves no file behind. The file is written in place:
// callers that need it to appear whole write to a temporary name and
// rename it.
bool WritePalettePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     const std::array<uint32_t, 16>& palette, std::string& error);

// Reads an 8-bit RGB, RGBA or palette PNG (any palette depth) as RGB; alpha
// is dropped. False, with `error` filled, on any other kind or a damaged file.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
             std::string& error);

// The console font that RenderScreen's pictures are drawn with by default:
// the installed 8x16 font with the most complete CP437 set.
std::string DefaultConsoleFontPath();

// Loads the default console font and fills the codes it lacks from the
// Latin sets of the same package (which have the Nordic letters it lacks).
// Codes that no font has are listed in `missing` when it is given.
bool LoadDefaultFont(Font8x16& font, std::string& error, std::vector<uint8_t>* missing = nullptr);
