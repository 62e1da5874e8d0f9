#include "host/terminal/glyphs.h"

#include <array>

#include "host/cp437/cp437.h"

namespace {

constexpr uint8_t FullBlock = 0xDB;

std::array<std::string, 256> MakeGlyphTable() {
    std::array<std::string, 256> table;
    for (int code = 0; code < 256; ++code) {
        if (IsBlankGlyph(static_cast<uint8_t>(code))) {
            table[code] = " ";
        } else {
            AppendUtf8(table[code], Cp437ToUnicode(static_cast<uint8_t>(code)));
        }
    }
    return table;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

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
