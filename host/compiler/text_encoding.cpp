/*
 * Decides whether a text reads as UTF-8 and maps such a text to one code page byte per character.
 * Utf8ToCodePage stops at the first character it cannot map, so on a fault `codes` holds only the
 * part before it.
 */
#include "host/compiler/text_encoding.h"

#include <algorithm>

#include "host/cp437/utf8.h"

namespace {

// The control codes a text's layout is made of keep their own byte; every
// other character takes the code the code page shows it with, the graphic
// forms of 01h-1Fh included.
bool IsLayoutCode(char32_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

bool LooksLikeUtf8(std::string_view text) {
    // Plain ASCII gives false, although it is well-formed UTF-8 too.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
           IsUtf8(text);
}

bool Utf8ToCodePage(std::string_view text, const CodePageTable& table, std::string& codes, ImportFault& fault) {
    codes.clear();
    // Only a mark at the start is skipped, and it takes up no column.
    size_t at = text.substr(0, ByteOrderMark.size()) == ByteOrderMark ? ByteOrderMark.size() : 0;
    int line = 1;
    int column = 1;
    while (at < text.size()) {
        char32_t c = 0;
        const size_t length = DecodeUtf8(text, at, c);
        if (length == 0) {
            fault = ImportFault::AtLine(line, column,
                                        "not UTF-8: byte " + HexByte(static_cast<unsigned char>(text[at])) +
                                            " (at byte " + std::to_string(at) +
                                            ") starts no valid sequence; --encoding=cp" +
                                            std::to_string(table.Number) + " reads the file as bytes");
            return false;
        }
        // Layout codes bypass the table, so a line feed stays 0Ah.
        int code = IsLayoutCode(c) ? static_cast<int>(c) : CodeOf(table, c);
        if (code < 0) {
            std::string shown;
            AppendUtf8(shown, c);
            fault = ImportFault::AtLine(line, column,
                                        "character " + CodePointText(c) + " \"" + shown +
                                            "\" has no form in code page " + std::to_string(table.Number));
            return false;
        }
        codes += static_cast<char>(code);
        at += length;
        // Only a line feed starts a new line. A two-byte character moves `at` by 2 but the column
        // by 1.
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return true;
}
