// For tests: a terminal that understands exactly the bytes the painter and
// the closing lines use (cursor placement CUP, CUF, CR; erasing ECH and
// ED 2; colours SGR; the scrolling region DECSTBM with line feed and
// reverse index; UTF-8 characters) and keeps the cells they leave, with
// wrapping off. Anything else is reported as an error.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/colour_depth.h"
#include "host/terminal/text_screen.h"

class ReplayTerminal {
public:
    struct Cell {
        char32_t Glyph = ' ';
        int Foreground = -1;  // VGA colour number; -1 the terminal's own
        int Background = -1;
    };

    ReplayTerminal(int columns, int rows, ColourDepth depth);

    // Takes `bytes`; false, with `error` naming the byte offset and what is
    // wrong, at the first sequence it does not understand.
    bool Feed(const std::string& bytes, std::string& error);

    const Cell& At(int row, int column) const { return Cells[static_cast<size_t>(row * Columns + column)]; }

    // True when the terminal shows `screen` with its top left cell at
    // (originRow, originColumn): each cell's glyph in its colours, a blank
    // cell only by its background, a full block only by its foreground.
    // Otherwise `difference` describes the first cell that differs.
    bool Shows(const TextScreen& screen, int originRow, int originColumn, std::string& difference) const;

private:
    bool Control(const std::string& parameters, char final, std::string& error);
    bool Rendition(const std::string& parameters, std::string& error);
    void ScrollUp();
    void ScrollDown();
    int ColourOf(const std::string& parameters, bool background) const;

    int Columns;
    int Rows;
    ColourDepth Depth;
    std::vector<Cell> Cells;
    int Row = 0;
    int Column = 0;
    int Top = 0;
    int Bottom;
    int Foreground = -1;
    int Background = -1;
};
