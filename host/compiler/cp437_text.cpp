/*
 * Turns code page 437 bytes into UTF-8, one byte at a time, by way of their Unicode characters.
 * Each step appends to the caller's string, so text already there stays.
 */
#include "host/compiler/cp437_text.h"

#include "host/cp437/cp437.h"

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        // U+00F6 gives C3h B6h: F6h >> 6 is 3, and F6h & 3Fh is 36h.
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendCp437AsUtf8(std::string& out, uint8_t code) {
    // Code 0 becomes a space, so no NUL gets into the text.
    AppendUtf8(out, code == 0 ? U' ' : Cp437ToUnicode(code));
}

std::string Cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendCp437AsUtf8(out, static_cast<uint8_t>(c));
    return out;
}
