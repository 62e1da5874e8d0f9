/*
 * Turns plain text into a grid of cells and, separately, judges whether bytes could be text at
 * all. Reading takes two passes over the split lines: the first trims them and adds up their rows,
 * the second places the characters. The grid is made between the two, when its final height is
 * known and within the limit. The judging function is not called by the reader, so a caller can
 * read any bytes as text without it.
 */
#include "host/compiler/plain_text.h"

#include <algorithm>
#include <vector>

#include "host/compiler/screen_width.h"

namespace {

constexpr int TabStop = 8;
constexpr size_t ScreenColumns = ScreenWidthCells;
constexpr size_t MaxRows = MaxDocumentCells / ScreenColumns;

// The lines of `text` as the character codes of their cells; past MaxRows
// lines the rest is not read, as the text is too long already.
std::vector<std::vector<uint8_t>> Lines(std::string_view text) {
    // Starting with one open line lets characters be added at once; if it is still empty at the
    // end it is dropped, so empty text gives no lines and "a\n" gives one.
    std::vector<std::vector<uint8_t>> lines(1);
    for (char c : text) {
        const auto code = static_cast<uint8_t>(c);
        if (code == 0x1A) break;
        if (code == '\r') continue;
        if (code == '\n') {
            if (lines.size() > MaxRows) break;
            lines.emplace_back();
        } else if (code == '\t') {
            std::vector<uint8_t>& line = lines.back();
            // The blank is added before the test, so a tab at a multiple of 8 still moves on: from
            // column 3 to 8, but from 8 to 16.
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

// The rows a line takes, wrapped at column 80.
size_t RowsOf(const std::vector<uint8_t>& line) {
    // Rounds up, with at least one row so that an empty line keeps its place: 0 and 80 cells take
    // one row, 81 take two.
    return std::max<size_t>(1, (line.size() + ScreenColumns - 1) / ScreenColumns);
}

}  // namespace

bool ReadPlainText(std::string_view text, CellGrid& cells, std::vector<std::string>& notes, ImportFault& fault) {
    std::vector<std::vector<uint8_t>> lines = Lines(text);
    size_t rows = 0;
    size_t wrapped = 0;
    size_t firstWrapped = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Trimming has to come before measuring, or blanks at the end of a line, those from tabs
        // included, would count as wrapped text and extra rows.
        std::vector<uint8_t>& line = lines[i];
        while (!line.empty() && line.back() == BlankCharacter) line.pop_back();
        if (line.size() > ScreenColumns && wrapped++ == 0) firstWrapped = i;
        rows += RowsOf(line);
        // Tested after each line and before `cells` is touched, so a text that is too long leaves
        // the caller's grid as it was.
        if (rows > MaxRows) {
            fault = ImportFault::AtLine(static_cast<int>(i + 1), 0,
                                        "the text goes down past row " + std::to_string(MaxRows) +
                                            ", more rows than this tool reads");
            return false;
        }
    }
    cells = CellGrid(static_cast<int>(ScreenColumns));
    cells.GrowTo(static_cast<int>(rows));
    size_t row = 0;
    for (const std::vector<uint8_t>& line : lines) {
        for (size_t column = 0; column < line.size(); ++column) {
            // Cell 84 of a line goes to the line's second row, column 4, as 84 / 80 is 1 with 4
            // left over.
            cells.Set(static_cast<int>(row + column / ScreenColumns), static_cast<int>(column % ScreenColumns),
                      Cell{line[column], PlainAttribute});
        }
        // Must advance by the same RowsOf that sized the grid, or lines would overlap or run past
        // the last row.
        row += RowsOf(line);
    }
    if (wrapped != 0) {
        notes.push_back("wrapped at column " + std::to_string(ScreenColumns) + " as the DOS console does: " +
                        std::to_string(wrapped) + (wrapped == 1 ? " line" : " lines") + " longer than " +
                        std::to_string(ScreenColumns) + " characters, the first line " +
                        std::to_string(firstWrapped + 1));
    }
    return true;
}

bool LooksLikeText(std::string_view text, ImportFault& fault) {
    size_t run = 0;
    for (size_t at = 0; at < text.size() && text[at] != '\x1A'; ++at) {
        const auto code = static_cast<uint8_t>(text[at]);
        if (code == 0x00) {
            fault = ImportFault::AtByte(at, "byte 00h (NUL), which no text holds: this is not a text document; "
                                            "--format=text reads it as plain text all the same");
            return false;
        }
        const bool control = code < 0x20 && code != '\t' && code != '\n' && code != '\r' && code != 0x0C && code != 0x1B;
        // Any byte that is not a counted control code starts the run again, and so do tab, line
        // ends, form feed and escape.
        run = control ? run + 1 : 0;
        if (run == TextControlRun) {
            // Points at the first byte of the run: with control codes at bytes 10 to 15, `at` is
            // 15 and 15 + 1 - 6 gives 10.
            fault = ImportFault::AtByte(at + 1 - run, "a run of " + std::to_string(run) +
                                                          " control codes, which no text holds: this is not a text "
                                                          "document; --format=text reads it as plain text all the same");
            return false;
        }
    }
    return true;
}
