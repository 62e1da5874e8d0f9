// The texts a viewer carries: the status bar's title and the closing
// screen's lines, in the text writer's colour-code form (code page 437
// bytes, "@X" + background digit + foreground digit sets the attribute),
// and how they are laid out on the bar and the closing screen.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct ViewerTexts {
    std::string BarTitle;                   // between "└─(" and ")─"
    std::vector<std::string> ClosingLines;  // from row 1 on, "" for a blank row
};

// The project's own texts.
ViewerTexts ProjectTexts();

// The limits the layout keeps: a text line is at most LineCells cells, one
// short of a screen row (RowCells); the bar's bottom row is exactly that,
// "└─(" and the title and ")", at least one "─", then "(" and the key
// legend and "┘"; every closing line fits it; the switch hint follows the
// closing lines after a blank row, and the cursor after another, no lower
// than row 24, so the shell's prompt after an empty line keeps every line
// on the screen.
constexpr int LineCells = 79;
constexpr int MaxBarTitleCells = 36;
constexpr int MaxClosingLines = 20;

// The cells `text` draws: its bytes without its colour codes (a code
// directly after another is a code too, as the writer takes it).
int CodedTextCells(const std::string& text);

// The bar's top and bottom row texts for `title`.
std::string StatusTopRowText();
std::string StatusBottomRowText(const std::string& title);

// A text the closing screen draws, with its row.
struct PlacedText {
    uint8_t Row;
    std::string Text;
};

// The closing screen's texts the block carries, in drawing order: each
// non-blank closing line on its row (the program draws the switch hint,
// with the name it was started as, two rows above the cursor); and the
// cursor row left after them.
std::vector<PlacedText> ClosingScreenTexts(const ViewerTexts& texts);
uint8_t ClosingCursorRowFor(const ViewerTexts& texts);
