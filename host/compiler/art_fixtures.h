// Fixtures for the readers of the art scene's binary formats: files of the
// tests' own making, laid out byte by byte as their formats say.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/document_look.h"

namespace art_fixtures {

inline std::string Le16(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

inline std::string Be32(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xFF), static_cast<char>(value >> 8 & 0xFF),
            static_cast<char>(value & 0xFF)};
}

// A font of 256 glyphs that all differ from each other: glyph C has C on
// its first and last scan lines and a pattern of C's bits between.
inline std::string Font() {
    std::string font;
    for (int code = 0; code < 256; ++code) {
        for (int line = 0; line < LookFontHeight; ++line) {
            const int bits = line == 0 || line == LookFontHeight - 1 ? code : (code * (line + 3) ^ 0x5A * line) & 0xFF;
            font += static_cast<char>(bits);
        }
    }
    return font;
}

// The VGA's own 16 colours as the DAC takes them.
inline std::string VgaColours() {
    static const uint8_t Levels[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                          {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                          {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                          {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::string colours;
    for (const auto& colour : Levels) {
        for (uint8_t level : colour) colours += static_cast<char>(level);
    }
    return colours;
}

// A palette as the 48 bytes it is stored in.
inline std::string PaletteBytes(const DocumentPalette& palette) {
    std::string bytes;
    for (const DacColour& colour : palette) bytes += {static_cast<char>(colour.Red), static_cast<char>(colour.Green), static_cast<char>(colour.Blue)};
    return bytes;
}

// A font's glyph bytes.
inline std::string FontBytes(const DocumentFont& font) { return std::string(font.Glyphs.begin(), font.Glyphs.end()); }

// Character and attribute bytes of `cells`, row after row.
inline std::string CellBytes(const std::vector<Cell>& cells) {
    std::string bytes;
    for (const Cell& cell : cells) {
        bytes += static_cast<char>(cell.Character);
        bytes += static_cast<char>(cell.Attribute);
    }
    return bytes;
}

// An iCE Draw file: header for `width` x `height` cells, `cells` as stored
// (pairs and runs), the font and 48 bytes of palette.
inline std::string IceDraw(int width, int height, const std::string& cells, const std::string& colours = VgaColours(),
                           const std::string& font = Font()) {
    return std::string("\x04" "1.4") + Le16(0) + Le16(0) + Le16(static_cast<unsigned>(width - 1)) +
           Le16(static_cast<unsigned>(height - 1)) + cells + font + colours;
}

// An iCE Draw run: `count` times the cell.
inline std::string IceDrawRun(unsigned count, Cell cell) {
    return std::string("\x01\x00", 2) + Le16(count) + static_cast<char>(cell.Character) + static_cast<char>(cell.Attribute);
}

// An ArtWorx file: version 1, a 64-entry palette whose attribute entries
// (0 1 2 3 4 5 20 7 56-63) hold `colours` and the rest a mark, the font, the cells.
inline std::string ArtWorx(const std::string& cells, const std::string& colours = VgaColours(),
                           const std::string& font = Font()) {
    static const int Entries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    std::string palette(64 * 3, '\x11');
    for (int i = 0; i < 16; ++i) palette.replace(static_cast<size_t>(Entries[i]) * 3, 3, colours.substr(i * 3u, 3));
    return "\x01" + palette + font + cells;
}

// TundraDraw codes.
inline std::string TundraHeader() { return "\x18TUNDRA24"; }
inline std::string TundraColour(uint32_t rgb) { return Be32(rgb & 0xFFFFFF); }
inline std::string TundraForeground(char c, uint32_t rgb) { return std::string("\x02") + c + TundraColour(rgb); }
inline std::string TundraBackground(char c, uint32_t rgb) { return std::string("\x04") + c + TundraColour(rgb); }
inline std::string TundraBoth(char c, uint32_t foreground, uint32_t background) {
    return std::string("\x06") + c + TundraColour(foreground) + TundraColour(background);
}
inline std::string TundraPosition(uint32_t row, uint32_t column) { return "\x01" + Be32(row) + Be32(column); }

}  // namespace art_fixtures
