/*
 * Turns code page 437 bytes into UTF-8 by way of their Unicode code points.
 */
#include "host/cp437/cp437_text.h"

#include "host/cp437/cp437.h"
#include "host/cp437/utf8.h"

void AppendCp437AsUtf8(std::string& out, uint8_t code) {
    // Cp437ToUnicode gives 0 for 00h, which would put a zero byte into the text.
    AppendUtf8(out, code == 0 ? U' ' : Cp437ToUnicode(code));
}

std::string Cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendCp437AsUtf8(out, static_cast<uint8_t>(c));
    return out;
}
