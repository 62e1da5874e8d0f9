// The fonts that pictures of the screen are drawn with: 8x16 glyphs for the
// 256 codes of code page 437, taken from the Linux console's PSF fonts
// through their Unicode tables.
#pragma once

#include <stdint.h>

#include <array>
#include <map>
#include <string>
#include <vector>

constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;

// 256 glyphs of 8x16 pixels, one byte per glyph row, bit 7 the leftmost pixel.
struct Font8x16 {
    std::array<std::array<uint8_t, GlyphHeight>, 256> Glyphs;
};

// A console font as read: its glyphs in file order and, for each character
// that its Unicode table names, the first glyph that shows it.
struct ConsoleFontFile {
    std::vector<std::array<uint8_t, GlyphHeight>> Glyphs;
    std::map<char32_t, size_t> GlyphOf;
};

// Reads a PSF1 or PSF2 console font, plain or gzip-compressed, 8 pixels wide
// and 16 high, with a Unicode table. False with `error` naming the file and
// the fault.
bool ReadConsoleFont(const std::string& path, ConsoleFontFile& font, std::string& error);

// The glyph of a close stand-in for `character` that `font` has (the space
// for the no-break space, the single-line form of a double-line box piece,
// the same shape under another code point), or null.
const std::array<uint8_t, GlyphHeight>* StandInGlyph(const ConsoleFontFile& font, char32_t character);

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

// The console font that the screen pictures are drawn with by default:
// the installed 8x16 font with the most complete CP437 set.
std::string DefaultConsoleFontPath();

// Loads the default console font and fills the codes it lacks from the
// Latin sets of the same package (which have the Nordic letters it lacks).
// Codes that no font has are listed in `missing` when it is given.
bool LoadDefaultFont(Font8x16& font, std::string& error, std::vector<uint8_t>* missing = nullptr);
