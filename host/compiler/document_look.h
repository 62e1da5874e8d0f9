// How a document asks to be shown beyond its cells: its own 16 colours,
// its own font, the code page its character codes are in, and the width of
// a character cell. Every reader fills in what its format says; what it
// leaves alone is the VGA's own (the BIOS palette, code page 437's font,
// the mode's 9-dot cells).
#pragma once

#include <stdint.h>

#include <array>
#include <optional>
#include <vector>

// The font heights and glyph counts the viewer can load: its 25 rows are 16
// scan lines each, and the VGA holds 256 glyphs a character map, two maps
// when attribute bit 3 selects between them.
constexpr int LookFontHeight = 16;
constexpr int LookFontGlyphs = 256;
constexpr int LookFontGlyphsTwoMaps = 512;

// The code page a document is in when nothing says otherwise.
constexpr int DefaultCodePage = 437;

// One DAC entry: red, green and blue, 0 to 63 each, as the VGA's DAC takes
// them.
struct DacColour {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const DacColour& other) const {
        return Red == other.Red && Green == other.Green && Blue == other.Blue;
    }
    bool operator!=(const DacColour& other) const { return !(*this == other); }
};
constexpr uint8_t DacMaximum = 63;

// The 16 colours of the text attributes, indexed by colour number (bits
// 0-3 of an attribute for the foreground, 4-7 for the background).
using DocumentPalette = std::array<DacColour, 16>;

// A font of the document's own: Height bytes a glyph, one byte a scan line,
// bit 7 the leftmost dot, glyph after glyph. 256 glyphs, or 512 when the
// second character map is used (glyphs 256-511 shown where attribute bit 3
// is set).
struct DocumentFont {
    int Height = LookFontHeight;
    std::vector<uint8_t> Glyphs;
    int GlyphCount() const { return Height > 0 ? static_cast<int>(Glyphs.size()) / Height : 0; }
    bool operator==(const DocumentFont& other) const {
        return Height == other.Height && Glyphs == other.Glyphs;
    }
};

// 8 dots a character cell (640 pixels a row) or 9 (720, the text mode's own,
// where the ninth column repeats the eighth for C0h-DFh and is blank for
// the rest).
enum class LetterSpacing : uint8_t { Unstated, EightDots, NineDots };

struct DocumentLook {
    std::optional<DocumentPalette> Palette;  // none: the BIOS palette
    std::optional<DocumentFont> Font;        // none: the code page's font
    int CodePage = DefaultCodePage;
    // Whether the file itself named the code page (a SAUCE font name), so
    // that an option choosing another says so.
    bool CodePageNamed = false;
    LetterSpacing Spacing = LetterSpacing::Unstated;

    // Whether the viewer has anything to change on the VGA for it.
    bool ChangesVga() const {
        return Palette || Font || CodePage != DefaultCodePage || Spacing == LetterSpacing::EightDots;
    }
};
