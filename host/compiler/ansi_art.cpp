/*
 * Hands the drawing to the shared text screen and returns its verdict.
 */
#include "host/compiler/ansi_art.h"

bool ReadAnsiArt(std::string_view data, CellGrid& cells, std::vector<std::string>& notes,
                 ImportFault& fault, LineFeed lineFeed) {
    return DrawOnTextScreen(data, cells, notes, fault, lineFeed);
}
