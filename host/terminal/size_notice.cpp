/*
 * Checks a terminal's size against the text screen and builds the notice for one that is too
 * small. SizeNotice wraps the sentence word by word, then places each line with its own cursor
 * move, so it does not depend on automatic wrapping or newlines.
 */
#include "host/terminal/size_notice.h"

#include <sstream>
#include <vector>

#include "host/terminal/text_screen.h"

bool FitsScreen(int columns, int rows) {
    return columns >= TextColumns && rows >= TextRows;
}

std::string SizeNotice(int columns, int rows) {
    std::string text = "TOLV_NFO needs a terminal of at least " + std::to_string(TextColumns) + " columns and " +
                       std::to_string(TextRows) + " rows; this one has " + std::to_string(columns) +
                       " columns and " + std::to_string(rows) + " rows. Make it larger to see the document; Esc leaves.";
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    // At least 1, because a width of 0 would cut nothing off a long word and the loop below would
    // never end.
    int width = columns > 0 ? columns : 1;
    while (words >> word) {
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        // A word this long has already pushed out any pending line, so its pieces stay in order.
        // At width 5, "terminal" gives "termi" and leaves "nal" to start the next line.
        while (static_cast<int>(word.size()) > width) {
            lines.push_back(word.substr(0, static_cast<size_t>(width)));
            word.erase(0, static_cast<size_t>(width));
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    std::string out = "\x1b[r\x1b[0m\x1b[2J";
    // Lines beyond the last row are dropped; terminal rows count from 1.
    for (size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
        out += "\x1b[" + std::to_string(i + 1) + "H" + lines[i];
    }
    return out;
}
