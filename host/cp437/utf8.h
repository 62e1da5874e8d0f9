// UTF-8, the encoding of the document source, the console fonts' Unicode
// tables and the terminal's output: one encoder and one decoder for all.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>

// Appends the UTF-8 form of `codePoint` (one to four bytes); the caller
// passes a Unicode scalar value, at most 10FFFFh.
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the sequence that starts at byte `at` of `text` (at < size):
// returns its length, one to four bytes, with its code point in
// `codePoint`. Returns 0, leaving `codePoint` undefined, when the bytes
// there are not one well-formed sequence: a lead byte that starts none, a
// missing or wrong continuation byte (also at the end of `text`), a longer
// form than the code point needs, a surrogate or a value above 10FFFFh.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& codePoint);

// True when `text` is well-formed UTF-8 from start to end.
bool IsUtf8(std::string_view text);

// "U+2665": a code point as messages name it.
std::string CodePointText(char32_t codePoint);
