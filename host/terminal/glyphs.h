// The characters of the text mode as a terminal shows them: each code as
// its Unicode character in UTF-8, in code page 437 unless another covered
// code page is named (host/codepage/code_page.h), with the graphic forms of
// the codes below 20h and of 7Fh.
#pragma once

#include <stdint.h>

#include <string>

// The UTF-8 bytes that show `code`. The three codes whose glyph is empty
// (00h, 20h, FFh) are all a space.
const std::string& GlyphText(uint8_t code, int codePage = 437);

// True for the codes whose glyph is empty: the cell shows only its
// background colour.
bool IsBlankGlyph(uint8_t code);

// True for the full block (DBh): the cell shows only its foreground colour.
bool IsSolidGlyph(uint8_t code);
