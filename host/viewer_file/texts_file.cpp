/*
 * Turns a texts file in UTF-8 into the code page 437 bar title and closing lines the viewer draws.
 * ReadTextsFile cuts the bytes into lines and walks them in two states, before and after
 * "closing:", sending each text through Cp437Line and then checking its width in cells and its
 * length in bytes. The results gather in a copy of the caller's texts, which replaces the original
 * only once the whole file has passed.
 */
#include "host/viewer_file/texts_file.h"

#include <cstdio>
#include <vector>

#include "host/cp437/cp437.h"
#include "host/cp437/utf8.h"

namespace {

// Colour codes count here though they fill no cells: 60 characters with 49 codes are 60 + 49 * 4 =
// 256 bytes, one too many.
constexpr size_t MaxTextBytes = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsForeground(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// One line of the file, from its character `column` on, in code page 437,
// colour codes kept as they are; false with `fault` as "COLUMN: fault".
bool Cp437Line(const std::string& line, size_t column, std::string& out, std::string& fault) {
    // The column counts characters and not bytes: in "é@" the fault is at column 2, though the "@"
    // is the third byte.
    out.clear();
    for (size_t at = 0; at < line.size(); ++column) {
        if (line[at] == '@') {
            // The length test comes first, so that the three characters after "@" can be read;
            // "@X0" at the end of a line fails on it.
            if (at + 3 >= line.size() || line[at + 1] != 'X' || !IsDigit(line[at + 2]) ||
                !IsForeground(line[at + 3])) {
                fault = std::to_string(column) +
                        ": \"@\" starts a colour code, @X with a background digit 0-9 and a foreground digit "
                        "0-9 or A-F (the viewer cannot draw an @ itself)";
                return false;
            }
            out.append(line, at, 4);
            at += 4;
            column += 3;
            continue;
        }
        char32_t c = 0;
        const size_t length = DecodeUtf8(line, at, c);
        if (length == 0) {
            fault = std::to_string(column) + ": not UTF-8";
            return false;
        }
        if (c < 0x20 || c == 0x7F) {
            fault = std::to_string(column) + ": control character " + CodePointText(c) + " (tabs are not cells)";
            return false;
        }
        const int code = UnicodeToCp437(c);
        if (code < 0) {
            fault = std::to_string(column) + ": character " + CodePointText(c) + " has no code page 437 form";
            return false;
        }
        out += static_cast<char>(code);
        at += length;
    }
    return true;
}

}  // namespace

bool ReadTextsFile(const std::string& path, const std::string& bytes, ViewerTexts& texts, std::string& fault) {
    std::vector<std::string> lines;
    // Running up to and including the size gives empty input one empty line, and a final line
    // break an extra one, which is taken off below: "a\n" gives "a" and "", then "a" alone.
    for (size_t at = 0; at <= bytes.size();) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    if (!bytes.empty() && bytes.back() == '\n') lines.pop_back();
    ViewerTexts read = texts;
    bool titleSeen = false;
    int closingFrom = 0;  // the line number of "closing:", once seen
    // A fault from Cp437Line starts with its column, so no blank goes before it: "PATH:3:5: not
    // UTF-8", but "PATH:3: a second title".
    auto fail = [&](size_t number, const std::string& what) {
        fault = path + ":" + std::to_string(number) + ":" + (what[0] >= '0' && what[0] <= '9' ? "" : " ") + what;
        return false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t number = i + 1;
        std::string& line = lines[i];
        // Left in, a byte order mark would keep the first line from being seen as a title or a
        // comment.
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (closingFrom == 0) {
            if (line.empty() || line[0] == '#') continue;
            if (line == "closing:") {
                closingFrom = static_cast<int>(number);
                read.ClosingLines.clear();
                continue;
            }
            if (line.compare(0, 6, "title:") != 0) {
                return fail(number, "expected \"title: TEXT\", \"closing:\" or a comment (#)");
            }
            if (titleSeen) return fail(number, "a second title");
            titleSeen = true;
            // Counted from 0 here and from 1 in faults: the text of "title: @" starts at offset 7,
            // so its fault names column 8.
            const size_t from = line.compare(0, 7, "title: ") == 0 ? 7 : 6;
            std::string error;
            if (!Cp437Line(line.substr(from), from + 1, read.BarTitle, error)) return fail(number, error);
            const int cells = CodedTextCells(read.BarTitle);
            if (cells > MaxBarTitleCells) {
                return fail(number, "the bar title is " + std::to_string(cells) + " cells wide; the bar's 79 cells "
                                    "leave " + std::to_string(MaxBarTitleCells) +
                                    " for it beside the frame, one line character and the key legend");
            }
            const size_t rowBytes = StatusBottomRowText(read.BarTitle).size();
            if (rowBytes > MaxTextBytes) {
                return fail(number, "the bar title takes " + std::to_string(read.BarTitle.size()) +
                                        " bytes with its colour codes; with the frame and the key legend the bar's "
                                        "row would take " + std::to_string(rowBytes) + ", more than the " +
                                        std::to_string(MaxTextBytes) + " the viewer draws");
            }
            continue;
        }
        std::string text, error;
        if (!Cp437Line(line, 1, text, error)) return fail(number, error);
        const int cells = CodedTextCells(text);
        if (cells > LineCells) {
            return fail(number, "the closing line is " + std::to_string(cells) + " cells wide; a row holds " +
                                    std::to_string(LineCells));
        }
        if (text.size() > MaxTextBytes) {
            return fail(number, "the closing line takes " + std::to_string(text.size()) +
                                    " bytes with its colour codes; the viewer draws at most " +
                                    std::to_string(MaxTextBytes));
        }
        read.ClosingLines.push_back(text);
    }
    // Without "closing:" in the file the caller's own lines stand and are not trimmed.
    while (closingFrom != 0 && !read.ClosingLines.empty() && read.ClosingLines.back().empty()) {
        read.ClosingLines.pop_back();
    }
    if (read.ClosingLines.size() > MaxClosingLines) {
        return fail(closingFrom + MaxClosingLines + 1,
                    "closing line " + std::to_string(MaxClosingLines + 1) + " of " +
                        std::to_string(read.ClosingLines.size()) + "; the closing screen holds " +
                        std::to_string(MaxClosingLines) +
                        " above the switch hint, so that the shell's prompt keeps them all on the screen");
    }
    texts = read;
    return true;
}
