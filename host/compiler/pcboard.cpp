/*
 * Draws a text whose @ codes set the colour, clear the screen or move the cursor, by handing
 * DrawOnTextScreen a callback that is asked about the codes of its own. The callback tries a
 * colour code, then the clear code, then a position code, and declines what matches none, so that
 * the @ is drawn. Counting colour codes goes through the same parser as drawing them, so both
 * agree on what is well formed.
 */
#include "host/compiler/pcboard.h"

#include "host/compiler/document_source.h"

namespace {

// The attribute of the @X code at `at`, or -1 when none starts there.
int ColourCode(std::string_view data, size_t at) {
    if (data.substr(at, 2) != "@X" || at + 3 >= data.size()) return -1;
    if (data[at + 2] >= 'a' || data[at + 3] >= 'a') return -1;  // the board takes capitals only
    const int background = HexDigit(data[at + 2]);
    const int foreground = HexDigit(data[at + 3]);
    // HexDigit's negative result for a character that is no digit makes the whole code invalid.
    // "1E" gives 1 << 4 | 14 = 1Eh.
    return background < 0 || foreground < 0 ? -1 : background << 4 | foreground;
}

// The length of the @POS:N@ code at `at`, and its column N, or 0.
size_t PositionCode(std::string_view data, size_t at, int& column) {
    constexpr std::string_view Start = "@POS:";
    if (data.substr(at, Start.size()) != Start) return 0;
    column = 0;
    size_t p = at + Start.size();
    // Three digits at most, which keeps the column below 1000; a fourth digit then stands where
    // the closing @ must be, and the code is refused.
    for (; p < data.size() && p < at + Start.size() + 3 && data[p] >= '0' && data[p] <= '9'; ++p) {
        column = column * 10 + (data[p] - '0');
    }
    if (p == at + Start.size() || p >= data.size() || data[p] != '@') return 0;
    return p + 1 - at;
}

}  // namespace

size_t CountPcboardCodes(std::string_view data, size_t enough) {
    size_t count = 0;
    for (size_t at = data.find("@X"); at != std::string_view::npos && count < enough; at = data.find("@X", at + 1)) {
        if (ColourCode(data, at) >= 0) ++count;
    }
    return count;
}

bool ReadPcboard(std::string_view data, CellGrid& cells, std::vector<std::string>& notes, ImportFault& fault,
                 LineFeed lineFeed) {
    constexpr std::string_view Clear = "@CLS@";
    auto own = [&](TextScreen& screen, std::string_view drawing, size_t& at, ImportFault&) {
        if (drawing[at] != '@') return CodeRead::NotOwn;
        int column = 0;
        if (const int attribute = ColourCode(drawing, at); attribute >= 0) {
            screen.SetAttribute(static_cast<uint8_t>(attribute));
            // `at` is left on the last byte of the code, not after it: 3 on for the 4 bytes of
            // "@X1F". The other two codes subtract 1 for the same reason.
            at += 3;
        } else if (drawing.substr(at, Clear.size()) == Clear) {
            screen.ClearScreen();
            at += Clear.size() - 1;
        } else if (const size_t length = PositionCode(drawing, at, column)) {
            // The code counts columns from 1 and the screen from 0, so "@POS:10@" moves to column
            // 9.
            screen.MoveToColumn(column - 1);
            at += length - 1;
        } else {
            return CodeRead::NotOwn;
        }
        return CodeRead::Taken;
    };
    return DrawOnTextScreen(data, cells, notes, fault, lineFeed, own);
}
