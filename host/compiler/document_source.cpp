/*
 * Turns the UTF-8 source form of a document into a grid of 80-cell rows. ParseSource walks the
 * text once, carrying the current attribute from line to line, and appends character and attribute
 * pairs to a flat byte list. ReadDocumentSource copies that list into the grid after the whole
 * source has parsed, so a fault leaves the grid empty. The first fault ends the walk.
 */
#include "host/compiler/document_source.h"

#include <cstdio>

#include "host/cp437/cp437.h"
#include "host/cp437/utf8.h"

namespace {

constexpr uint8_t StartAttribute = 0x07;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*Xh", digits, value);
    return text;
}

// Reads `source` into `cells`, two bytes a cell, 80 cells a row.
bool ParseSource(std::string_view source, std::vector<uint8_t>& cells, SourceFault& fault) {
    uint8_t attribute = StartAttribute;
    int line = 1;
    int column = 1;  // the next cell of the current row
    int sourceColumn = 1;
    auto fail = [&](std::string what) {
        fault = {line, sourceColumn, std::move(what)};
        return false;
    };
    // Fills the row up to cell 80 with the attribute in force at the line's end, so a colour code
    // after the last character colours the rest of the row. A full row has column at 81 and gets
    // nothing.
    auto endRow = [&]() {
        for (; column <= DocumentColumns; ++column) {
            cells.push_back(' ');
            cells.push_back(attribute);
        }
        ++line;
        column = 1;
        sourceColumn = 1;
    };
    // One final line end closes the last row and does not open another: "a\n" is one row and
    // "a\n\n" is two.
    if (!source.empty() && source.back() == '\n') {
        source.remove_suffix(1);
        if (!source.empty() && source.back() == '\r') {
            source.remove_suffix(1);
        }
    }
    size_t at = 0;
    // The walk goes one step past the last byte so that the last line is ended too; an empty
    // source therefore gives one blank row.
    while (at <= source.size()) {
        if (at == source.size() || source[at] == '\n') {
            endRow();
            ++at;
            continue;
        }
        if (source[at] == '\r' && at + 1 < source.size() && source[at + 1] == '\n') {
            ++at;
            continue;
        }
        if (source[at] == '{' && at + 1 < source.size() && source[at + 1] == '{') {
            at += 1;  // the second brace is drawn below as a literal
            sourceColumn += 1;
        } else if (source[at] == '{') {
            // All four characters of a code must be present before they are read, so a "{1" at the
            // end of the source is refused. {1F} gives 1 * 16 + 15 = 1Fh.
            int background = at + 3 < source.size() ? HexDigit(source[at + 1]) : -1;
            int foreground = at + 3 < source.size() ? HexDigit(source[at + 2]) : -1;
            if (background < 0 || foreground < 0 || source[at + 3] != '}') {
                return fail("malformed colour code: expected {BF} with two hex digits, or {{ for a brace");
            }
            attribute = static_cast<uint8_t>(background * 16 + foreground);
            at += 4;
            sourceColumn += 4;
            continue;
        }
        char32_t c = 0;
        size_t length = DecodeUtf8(source, at, c);
        if (length == 0) {
            return fail("not UTF-8: byte " + Hex(static_cast<unsigned char>(source[at]), 2) +
                        " does not start a valid sequence");
        }
        if (c < 0x20 || c == 0x7F) {
            return fail("control character " + CodePointText(c) + " (tabs and control codes are not cells)");
        }
        int code = UnicodeToCp437(c);
        if (code < 0) {
            return fail("character " + CodePointText(c) + " has no code page 437 form");
        }
        if (code < 0x20) {
            return fail("character " + CodePointText(c) + " is code " + Hex(code, 2) +
                        ", below 20h, which the document must not use");
        }
        // Checked when a further cell is about to be added, so exactly 80 cells pass and the 81st
        // fails at its own position.
        if (column > DocumentColumns) {
            return fail("row wider than " + std::to_string(DocumentColumns) + " cells");
        }
        cells.push_back(static_cast<uint8_t>(code));
        cells.push_back(attribute);
        ++column;
        ++sourceColumn;
        at += length;
    }
    return true;
}

}  // namespace

bool ReadDocumentSource(std::string_view source, CellGrid& cells, SourceFault& fault) {
    cells = CellGrid(DocumentColumns);
    std::vector<uint8_t> bytes;
    if (!ParseSource(source, bytes, fault)) {
        return false;
    }
    // endRow completes each row, so the byte count is a multiple of 160 and the division is exact.
    const int rows = static_cast<int>(bytes.size() / (2 * DocumentColumns));
    cells.GrowTo(rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < DocumentColumns; ++column) {
            const size_t at = (static_cast<size_t>(row) * DocumentColumns + column) * 2;
            cells.Set(row, column, Cell{bytes[at], bytes[at + 1]});
        }
    }
    return true;
}
