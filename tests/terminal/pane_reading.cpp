/*
 * Turns captured terminal text into rows of coloured cells and compares them with a wanted text
 * screen. ReadPane walks the bytes once, keeping a current foreground and background that Render
 * changes at each colour escape; every glyph is stored with the colours in force at that point.
 * PaneDifference builds parameter strings for the wanted colours and compares them as text, so
 * both sides must spell a colour the same way.
 */
#include "tests/terminal/pane_reading.h"

#include <sstream>

#include "host/terminal/glyphs.h"
#include "host/cp437/cp437.h"
#include "host/cp437/utf8.h"

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// An empty parameter string yields the single field "0", so a bare ESC[m resets the colours just
// as ESC[0m does.
std::vector<std::string> Fields(const std::string& parameters) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(parameters);
    while (std::getline(in, field, ';')) {
        fields.push_back(field);
    }
    if (fields.empty()) {
        fields.emplace_back("0");
    }
    return fields;
}

// The two colours are updated in place: a code that sets neither, such as 1 for bold, leaves both
// as they were.
void Render(const std::string& parameters, std::string& foreground, std::string& background) {
    std::vector<std::string> fields = Fields(parameters);
    for (size_t i = 0; i < fields.size(); ++i) {
        int value = fields[i].empty() ? 0 : std::stoi(fields[i]);
        if (value == 38 || value == 48) {
            // An extended colour takes five fields (38;2;r;g;b) or three (38;5;n). From
            // "38;2;0;170;0;48;5;4" the foreground becomes "38;2;0;170;0", then the background
            // "48;5;4".
            size_t count = i + 1 < fields.size() && fields[i + 1] == "2" ? 5 : 3;
            std::string colour = fields[i];
            for (size_t j = i + 1; j < i + count && j < fields.size(); ++j) {
                colour += ";" + fields[j];
            }
            (value == 38 ? foreground : background) = colour;
            // The loop's own increment adds the last step. Without this skip the components would
            // be read as codes, and a 0 among them would clear both colours.
            i += count - 1;
        } else if (value == 0) {
            foreground.clear();
            background.clear();
        } else if (value == 39) {
            foreground.clear();
        } else if (value == 49) {
            background.clear();
        } else if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) {
            foreground = fields[i];
        } else if ((value >= 40 && value <= 47) || (value >= 100 && value <= 107)) {
            background = fields[i];
        }
    }
}

std::string Where(int row, int column) {
    return "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) + ": ";
}

std::string Hex(char32_t glyph) {
    std::ostringstream out;
    out << "U+" << std::hex << static_cast<uint32_t>(glyph);
    return out.str();
}

}  // namespace

std::vector<PaneRow> ReadPane(const std::string& capture) {
    std::vector<PaneRow> rows(1);
    std::string foreground, background;
    size_t at = 0;
    while (at < capture.size()) {
        unsigned char byte = static_cast<unsigned char>(capture[at]);
        if (byte == 0x1B && at + 1 < capture.size() && capture[at + 1] == '[') {
            // The first letter ends the escape. One cut off by the end of the capture stops the
            // reading, and the rows so far are kept.
            size_t end = capture.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", at + 2);
            if (end == std::string::npos) {
                break;
            }
            if (capture[end] == 'm') {
                Render(capture.substr(at + 2, end - at - 2), foreground, background);
            }
            at = end + 1;
            continue;
        }
        if (byte == '\n') {
            rows.emplace_back();
            ++at;
            continue;
        }
        // A byte that starts no UTF-8 sequence becomes one replacement
        // character, which no screen cell shows, so the comparison names it.
        char32_t glyph = 0;
        size_t length = DecodeUtf8(capture, at, glyph);
        if (length == 0) {
            glyph = ReplacementCharacter;
            length = 1;
        }
        rows.back().push_back(PaneCell{glyph, foreground, background});
        at += length;
    }
    // The final line feed has opened a row that holds nothing. Only that one goes: "a\n\n" still
    // gives two rows, the second empty.
    if (rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

std::string PaneDifference(const std::vector<PaneRow>& pane, const TextScreen& screen, ColourDepth depth) {
    for (int row = 0; row < TextRows; ++row) {
        // Stands in for rows the pane lacks, so they pass only where the screen is blank.
        static const PaneRow Empty;
        const PaneRow& got = row < static_cast<int>(pane.size()) ? pane[row] : Empty;
        for (int column = 0; column < TextColumns; ++column) {
            const TextCell& want = screen[row][column];
            std::string foreground = ForegroundParameters(depth, want.Attribute & 0x0F);
            // The mask drops the top bit: attributes 0x1E and 0x9E both give background 1 and
            // foreground 14.
            std::string background = BackgroundParameters(depth, (want.Attribute >> 4) & 0x07);
            if (column >= static_cast<int>(got.size())) {
                if (!IsBlankGlyph(want.Character)) {
                    return Where(row, column) + "the pane's row ends before code " + std::to_string(want.Character);
                }
                continue;
            }
            const PaneCell& cell = got[column];
            // A blank shows no ink, so its foreground is not compared.
            if (IsBlankGlyph(want.Character)) {
                if (cell.Glyph != ' ' || cell.Background != background) {
                    return Where(row, column) + "wanted a blank on " + background + ", the pane has " +
                           Hex(cell.Glyph) + " on " + cell.Background;
                }
            } else if (IsSolidGlyph(want.Character)) {
                // A full block covers its cell, so a differing background would not be seen and is
                // not compared.
                if (cell.Glyph != 0x2588 || cell.Foreground != foreground) {
                    return Where(row, column) + "wanted a full block in " + foreground + ", the pane has " +
                           Hex(cell.Glyph) + " in " + cell.Foreground;
                }
            } else if (cell.Glyph != Cp437ToUnicode(want.Character) || cell.Foreground != foreground ||
                       cell.Background != background) {
                return Where(row, column) + "wanted " + Hex(Cp437ToUnicode(want.Character)) + " in " + foreground +
                       " on " + background + ", the pane has " + Hex(cell.Glyph) + " in " + cell.Foreground +
                       " on " + cell.Background;
            }
        }
    }
    return "";
}

std::string PaneText(const std::vector<PaneRow>& pane) {
    std::string text;
    for (const PaneRow& row : pane) {
        for (const PaneCell& cell : row) {
            AppendUtf8(text, cell.Glyph);
        }
        // The last row gets its line feed too, so a single row holding "$ " reads "$ \n".
        text += '\n';
    }
    return text;
}
