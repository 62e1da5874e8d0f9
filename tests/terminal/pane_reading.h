// For tests: a tmux pane as "capture-pane -e -p" writes it out, read back
// into cells, and compared with the screen the simulated monitor shows.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/colour_depth.h"
#include "host/terminal/text_screen.h"

struct PaneCell {
    char32_t Glyph = ' ';
    std::string Foreground;  // the colour's parameters as tmux writes them; empty: the terminal's own
    std::string Background;
};

using PaneRow = std::vector<PaneCell>;  // up to the last cell tmux writes out

// The rows of a capture with escapes; a capture ends each row with a line
// feed, and colours carry on from row to row.
std::vector<PaneRow> ReadPane(const std::string& capture);

// Empty when the pane's top left rows show `screen` in the colours of
// `depth` (blank cells by their background, full blocks by their
// foreground; blanks past the end of a row tmux leaves out, as it does with
// erased cells), otherwise the first difference, row and column from 1.
std::string PaneDifference(const std::vector<PaneRow>& pane, const TextScreen& screen, ColourDepth depth);

// The text of the pane's rows, for messages.
std::string PaneText(const std::vector<PaneRow>& pane);
