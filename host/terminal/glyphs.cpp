/*
 * Maps text mode codes to UTF-8 through one table of 256 strings for each code page, built when
 * GlyphText first needs it.
 */
#include "host/terminal/glyphs.h"

#include <array>
#include <map>

#include "host/codepage/code_page.h"
#include "host/cp437/utf8.h"

namespace {

constexpr uint8_t FullBlock = 0xDB;

std::array<std::string, 256> MakeGlyphTable(const CodePageTable& codePage) {
    std::array<std::string, 256> table;
    for (int code = 0; code < 256; ++code) {
        if (IsBlankGlyph(static_cast<uint8_t>(code))) {
            table[code] = " ";
        } else {
            AppendUtf8(table[code], codePage.Unicode[code]);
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

const std::string& GlyphText(uint8_t code, int codePage) {
    // The tables live until the program ends and map entries do not move, so returned references
    // stay valid when other pages are added.
    static std::map<int, std::array<std::string, 256>> tables;
    auto table = tables.find(codePage);
    if (table == tables.end()) {
        const CodePageTable* page = FindCodePage(codePage);
        // A page that is not covered gets the glyphs of 437, stored under the number asked for.
        table = tables.emplace(codePage, MakeGlyphTable(page != nullptr ? *page : *FindCodePage(437))).first;
    }
    return table->second[code];
}
