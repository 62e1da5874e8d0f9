// What the terminal shows of the 80 x 25 screen, and the fewest bytes this
// painter knows that turn it into the next screen: rows that only moved are
// moved by scrolling a region of the terminal, only the cells that changed
// are drawn, runs of blanks are erased rather than written, and colours are
// set only where they change and only where they can be seen.
//
// The terminal is driven with automatic wrapping off, so that writing the
// last column never scrolls; erasing fills with the current background.
#pragma once

#include <stdint.h>

#include <array>
#include <string>

#include "host/terminal/pen.h"
#include "host/terminal/text_screen.h"

class ScreenPainter {
public:
    explicit ScreenPainter(ColourDepth depth);

    // Forgets what the terminal shows (at the start and after a resize): the
    // next Paint clears the terminal and draws every row. The screen's top
    // left cell goes to terminal row `originRow`, column `originColumn`,
    // both from 0.
    void Reset(int originRow, int originColumn);

    // The code page whose characters the codes are shown as (437 until set).
    void SetCodePage(int codePage) { CodePage = codePage; }

    // Appends to `out` the bytes that make the terminal show `next`.
    void Paint(const TextScreen& next, std::string& out);

private:
    struct Scroll {
        int Shift = 0;  // rows the content moves up; negative: down
        int Top = 0;
        int Bottom = 0;
    };

    Scroll PlanScroll(const TextScreen& next);
    void ApplyScroll(const Scroll& scroll, std::string& out);
    void PaintRow(int row, const TextLine& line, std::string& out);
    void PaintSpan(int row, const TextLine& line, int from, int to, std::string& out);
    void MoveTo(int row, int column, std::string& out);
    int RowCost(const TextLine& line);

    PenColours Colours;
    Pen Current;
    bool Cleared = false;
    TextScreen Shown;
    std::array<bool, TextRows> RowKnown{};
    int OriginRow = 0;
    int OriginColumn = 0;
    int CursorRow = -1;     // screen rows and columns; -1 unknown
    int CursorColumn = -1;
    int RegionTop = -1;     // the terminal's scrolling region, in screen rows
    int RegionBottom = -1;
    int CodePage = 437;
};
