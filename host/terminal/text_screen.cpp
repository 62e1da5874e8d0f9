/*
 * Turns CRT controller registers and text memory into a grid of cells. ComposeScreen has
 * MapScanLines work out what each scan line shows, lets RowShownOn choose one text row for each
 * terminal row, and copies it with LineAt.
 */
#include "host/terminal/text_screen.h"

#include "platform/sim/monitor.h"

int RowShownOn(const ScanLineMap& map, int row) {
    int first = row * ScanLinesPerRow;
    int best = map[first].RowOffset;
    int bestLines = 0;
    for (int i = 0; i < ScanLinesPerRow; ++i) {
        int offset = map[first + i].RowOffset;
        int lines = 0;
        for (int j = 0; j < ScanLinesPerRow; ++j) {
            lines += map[first + j].RowOffset == offset;
        }
        // Strictly more, so a tie keeps the upper row: with 8 lines at offset 160 and then 8 at
        // 320, 160 stays.
        if (lines > bestLines) {
            best = offset;
            bestLines = lines;
        }
    }
    return best;
}

TextLine LineAt(const std::vector<uint8_t>& text, int offset) {
    TextLine line;
    for (int column = 0; column < TextColumns; ++column) {
        // Character and attribute alternate, and reading wraps to the start of the memory at its
        // end. `text` must not be empty, or the remainder divides by zero.
        size_t at = static_cast<size_t>(offset + column * 2) % text.size();
        line[column] = TextCell{text[at], text[(at + 1) % text.size()]};
    }
    return line;
}

TextScreen ComposeScreen(const std::array<uint8_t, CrtcRegisterCount>& crtc, const std::vector<uint8_t>& text,
                         bool blinks) {
    ScanLineMap map = MapScanLines(crtc);
    TextScreen screen;
    for (int row = 0; row < TextRows; ++row) {
        screen[row] = LineAt(text, RowShownOn(map, row));
        for (TextCell& cell : screen[row]) {
            // Attribute keeps its bit 7 either way; 0xC7 sets this only when `blinks` is false.
            cell.BrightBackground = !blinks && (cell.Attribute & 0x80) != 0;
        }
    }
    return screen;
}
