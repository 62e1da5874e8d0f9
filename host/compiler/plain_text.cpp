#include "host/compiler/plain_text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int TabStop = 8;
constexpr int DefaultWidth = 80;

// The lines of `text` as the character codes of their cells.
std::vector<std::vector<uint8_t>> Lines(std::string_view text) {
    std::vector<std::vector<uint8_t>> lines(1);
    for (char c : text) {
        const auto code = static_cast<uint8_t>(c);
        if (code == 0x1A) break;
        if (code == '\r') continue;
        if (code == '\n') {
            lines.emplace_back();
        } else if (code == '\t') {
            std::vector<uint8_t>& line = lines.back();
            do {
                line.push_back(BlankCharacter);
            } while (line.size() % TabStop != 0);
        } else {
            lines.back().push_back(code);
        }
    }
    // A final line end closes the last line; it does not start another.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

bool ReadPlainText(std::string_view text, CellGrid& cells, ImportFault& fault) {
    std::vector<std::vector<uint8_t>> lines = Lines(text);
    size_t width = DefaultWidth;
    size_t widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<uint8_t>& line = lines[i];
        while (!line.empty() && line.back() == BlankCharacter) line.pop_back();
        if (line.size() > width) {
            width = line.size();
            widest = i;
        }
    }
    if (width * lines.size() > MaxDocumentCells) {
        fault = ImportFault::AtLine(static_cast<int>(widest + 1), 0,
                                    "a line of " + std::to_string(width) + " cells in " +
                                        std::to_string(lines.size()) +
                                        " lines makes more cells than this tool reads (" +
                                        std::to_string(MaxDocumentCells) + ")");
        return false;
    }
    cells = CellGrid(static_cast<int>(width));
    cells.GrowTo(static_cast<int>(lines.size()));
    for (size_t row = 0; row < lines.size(); ++row) {
        for (size_t column = 0; column < lines[row].size(); ++column) {
            cells.Set(static_cast<int>(row), static_cast<int>(column),
                      Cell{lines[row][column], PlainAttribute});
        }
    }
    return true;
}
