// The IBM PC code pages that documents may be written in: for each, the
// Unicode character that each of its 256 codes shows and the 8x16 font a
// VGA shows them with. The tables are made when the project is built, from
// the C library's code page conversions and Debian's console fonts through
// their Unicode tables (make_code_page_tables.cpp); codes 00h-1Fh and 7Fh
// show code page 437's graphic forms in every one of them, as the VGA's
// fonts do.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

constexpr int CodePageGlyphHeight = 16;

struct CodePageTable {
    int Number;
    char32_t Unicode[256];                       // 00h shows as a blank: U+0020
    uint8_t Font[256 * CodePageGlyphHeight];     // a byte a scan line, bit 7 the leftmost dot
};

// Every code page covered, in ascending number.
extern const CodePageTable CodePageTables[];
extern const size_t CodePageTableCount;

// The table of code page `number`, or null when it is not covered.
const CodePageTable* FindCodePage(int number);

// "437, 737, ... and 866": the numbers covered, for messages.
std::string CoveredCodePages();

// The code of `codePoint` in `table`, or -1 when the code page has no form
// for it. U+0020 gives 20h (not 00h).
int CodeOf(const CodePageTable& table, char32_t codePoint);
