#include "host/terminal/glyphs.h"

#include <array>

#include "host/cp437/cp437_text.h"

namespace {

constexpr uint8_t FullBlock = 0xDB;

// Every code as code page 437 text shows it, but that each blank glyph is
// a plain space: FFh too, which the text form writes as a no-break space.
std::array<std::string, 256> MakeGlyphTable() {
    std::array<std::string, 256> table;
    for (int code = 0; code < 256; ++code) {
        if (IsBlankGlyph(static_cast<uint8_t>(code))) {
            table[code] = " ";
        } else {
            AppendCp437AsUtf8(table[code], static_cast<uint8_t>(code));
        }
    }
    return table;
}

}  // namespace

bool IsBlankGlyph(uint8_t code) {
    return code == 0x00 || code == 0x20 || code == 0xFF;
}

bool IsSolidGlyph(uint8_t code) {
    return code == FullBlock;
}

const std::string& GlyphText(uint8_t code) {
    static const std::array<std::string, 256> Table = MakeGlyphTable();
    return Table[code];
}
