/*
 * Interprets a byte stream as a small terminal would and keeps a grid of cells to compare with a
 * TextScreen. Feed handles line ends, reverse index and glyphs itself and passes CSI sequences to
 * Control, which hands colours to Rendition. Cursor, scrolling region and current colours persist
 * between Feed calls, so output may be fed in pieces as long as no sequence or character is split
 * between two calls. Positions are zero-based inside, one-based in sequences and in the messages
 * of Shows.
 */
#include "tests/terminal/replay_terminal.h"

#include <sstream>

#include "host/terminal/glyphs.h"
#include "host/cp437/cp437.h"
#include "host/cp437/utf8.h"

namespace {

// std::getline yields no field after a final separator and none for empty text, so both are added
// by hand: "5;" gives "5" and "", and "" gives one empty field. Callers can therefore read
// fields[0] without a check.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    if (parts.empty()) {
        parts.emplace_back();
    }
    return parts;
}

// An omitted parameter takes its default. std::stoi meets no other characters than digits, because
// Feed collects only digits and semicolons and Split removes the semicolons.
int Number(const std::string& text, int otherwise) {
    return text.empty() ? otherwise : std::stoi(text);
}

}  // namespace

ReplayTerminal::ReplayTerminal(int columns, int rows, ColourDepth depth)
    : Columns(columns), Rows(rows), Depth(depth), Cells(static_cast<size_t>(columns * rows)), Bottom(rows - 1) {}

// Looks a colour up backwards, by comparing the text with the parameters for each of the 16
// colours at this depth; the lowest match wins. No match is -2, distinct from the -1 that stands
// for the terminal's own colour.
int ReplayTerminal::ColourOf(const std::string& parameters, bool background) const {
    for (int colour = 0; colour < 16; ++colour) {
        if ((background ? BackgroundParameters(Depth, colour) : ForegroundParameters(Depth, colour)) == parameters) {
            return colour;
        }
    }
    return -2;
}

void ReplayTerminal::ScrollUp() {
    // Copies from the top down, so each row is read before it is overwritten. Rows outside Top to
    // Bottom stay as they are.
    for (int row = Top; row < Bottom; ++row) {
        for (int column = 0; column < Columns; ++column) {
            Cells[static_cast<size_t>(row * Columns + column)] = At(row + 1, column);
        }
    }
    for (int column = 0; column < Columns; ++column) {
        Cells[static_cast<size_t>(Bottom * Columns + column)] = Cell{' ', Foreground, Background};
    }
}

void ReplayTerminal::ScrollDown() {
    // Runs from the bottom up; the other direction would repeat the top row through the whole
    // region.
    for (int row = Bottom; row > Top; --row) {
        for (int column = 0; column < Columns; ++column) {
            Cells[static_cast<size_t>(row * Columns + column)] = At(row - 1, column);
        }
    }
    for (int column = 0; column < Columns; ++column) {
        Cells[static_cast<size_t>(Top * Columns + column)] = Cell{' ', Foreground, Background};
    }
}

// Applies the fields from left to right. When one is refused, the colours set by the fields before
// it remain.
bool ReplayTerminal::Rendition(const std::string& parameters, std::string& error) {
    std::vector<std::string> fields = Split(parameters, ';');
    for (size_t i = 0; i < fields.size(); ++i) {
        int value = Number(fields[i], 0);
        // An empty field counts as 0, so a sequence without parameters resets both colours.
        if (value == 0) {
            Foreground = Background = -1;
        } else if (value == 39) {
            Foreground = -1;
        } else if (value == 49) {
            Background = -1;
        } else if (value == 38 || value == 48) {
            // An extended colour spans several fields: five for "38;2;170;170;170", three for
            // "38;5;248". They are joined again because ColourOf compares the whole text.
            size_t count = i + 1 < fields.size() && fields[i + 1] == "2" ? 5 : 3;
            std::string colour;
            for (size_t j = i; j < i + count && j < fields.size(); ++j) {
                colour += (j == i ? "" : ";") + fields[j];
            }
            int number = ColourOf(colour, value == 48);
            if (number < 0) {
                error = "colour \"" + colour + "\" is none of the 16 at this depth";
                return false;
            }
            (value == 38 ? Foreground : Background) = number;
            // The loop's own increment takes the last step: a five-field colour at 0 moves i to 4,
            // and the next field read is 5.
            i += count - 1;
        } else if (ColourOf(fields[i], false) >= 0) {
            Foreground = ColourOf(fields[i], false);
        } else if (ColourOf(fields[i], true) >= 0) {
            Background = ColourOf(fields[i], true);
        } else {
            error = "rendition " + fields[i] + " is not a colour of this depth";
            return false;
        }
    }
    return true;
}

bool ReplayTerminal::Control(const std::string& parameters, char final, std::string& error) {
    std::vector<std::string> fields = Split(parameters, ';');
    switch (final) {
    case 'H':
        // Parameters count from 1 and are limited to the screen: "99;5" on 25 rows gives Row 24,
        // Column 4.
        Row = std::min(Rows, Number(fields[0], 1)) - 1;
        Column = std::min(Columns, Number(fields.size() > 1 ? fields[1] : "", 1)) - 1;
        return true;
    case 'C':
        Column = std::min(Columns - 1, Column + Number(fields[0], 1));
        return true;
    case 'X':
        // Erases from the cursor to the right without moving it, and stops at the row's end.
        for (int i = 0; i < Number(fields[0], 1) && Column + i < Columns; ++i) {
            Cells[static_cast<size_t>(Row * Columns + Column + i)] = Cell{' ', Foreground, Background};
        }
        return true;
    case 'J':
        // Other kinds of erasing leave the switch and end in the error below it.
        if (parameters != "2") {
            break;
        }
        for (Cell& cell : Cells) {
            cell = Cell{' ', Foreground, Background};
        }
        return true;
    case 'r':
        Top = Number(fields[0], 1) - 1;
        Bottom = Number(fields.size() > 1 ? fields[1] : "", Rows) - 1;
        // The region needs at least two rows and must end on the screen: "2;24" of 25 rows gives
        // Top 1, Bottom 23.
        if (Top >= Bottom || Bottom >= Rows) {
            error = "scrolling region " + parameters + " does not fit";
            return false;
        }
        // Setting the region also moves the cursor to the screen's top left, as DECSTBM does.
        Row = Column = 0;
        return true;
    case 'm':
        return Rendition(parameters, error);
    default:
        break;
    }
    error = std::string("control sequence \"") + parameters + final + "\" is not one the painter uses";
    return false;
}

bool ReplayTerminal::Feed(const std::string& bytes, std::string& error) {
    size_t at = 0;
    while (at < bytes.size()) {
        unsigned char byte = static_cast<unsigned char>(bytes[at]);
        std::string where = "at byte " + std::to_string(at) + ": ";
        if (byte == 0x1B) {
            if (at + 1 < bytes.size() && bytes[at + 1] == 'M') {
                // Only at the region's top does reverse index scroll; elsewhere it moves the
                // cursor up, stopping at row 0.
                if (Row == Top) {
                    ScrollDown();
                } else if (Row > 0) {
                    --Row;
                }
                at += 2;
                continue;
            }
            if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
                error = where + "an escape that is not CSI or reverse index";
                return false;
            }
            size_t end = at + 2;
            // A private marker such as '?' ends this scan and is taken as the final byte, so
            // Control refuses the sequence.
            while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
                ++end;
            }
            if (end >= bytes.size()) {
                error = where + "a control sequence cut short";
                return false;
            }
            // For ESC [ 2 J at offset 0, end is 3: the parameters are "2", the final byte is 'J',
            // and reading goes on at 4.
            if (!Control(bytes.substr(at + 2, end - at - 2), bytes[end], error)) {
                error = where + error;
                return false;
            }
            at = end + 1;
            continue;
        }
        if (byte == '\r') {
            Column = 0;
            ++at;
            continue;
        }
        if (byte == '\n') {
            // Line feed keeps the column, and scrolls only on the region's last row. Below the
            // region it moves down as far as the last screen row.
            if (Row == Bottom) {
                ScrollUp();
            } else if (Row < Rows - 1) {
                ++Row;
            }
            ++at;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            error = where + "control character " + std::to_string(byte);
            return false;
        }
        char32_t glyph = 0;
        size_t length = DecodeUtf8(bytes, at, glyph);
        if (length == 0) {
            error = where + "byte " + std::to_string(byte) + " starts no UTF-8 character";
            return false;
        }
        Cells[static_cast<size_t>(Row * Columns + Column)] = Cell{glyph, Foreground, Background};
        // With wrapping off the cursor stays in the last column, where a further glyph replaces
        // the one just written.
        if (Column < Columns - 1) {
            ++Column;
        }
        at += length;
    }
    return true;
}

// The origin must leave room for the whole TextScreen, since At does not check its range.
bool ReplayTerminal::Shows(const TextScreen& screen, int originRow, int originColumn, std::string& difference) const {
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            const TextCell& want = screen[row][column];
            const Cell& got = At(originRow + row, originColumn + column);
            // The low four bits are the foreground and the next three the background, so 0x1F is
            // 15 on 1; bit 7 is not compared.
            int foreground = want.Attribute & 0x0F, background = (want.Attribute >> 4) & 0x07;
            bool same;
            if (IsBlankGlyph(want.Character)) {
                same = got.Glyph == ' ' && got.Background == background;
            } else if (IsSolidGlyph(want.Character)) {
                same = got.Glyph == 0x2588 && got.Foreground == foreground;
            } else {
                same = got.Glyph == Cp437ToUnicode(want.Character) && got.Foreground == foreground &&
                       got.Background == background;
            }
            if (!same) {
                std::ostringstream out;
                out << "row " << row + 1 << " column " << column + 1 << ": wanted code " << int(want.Character)
                    << " attribute " << int(want.Attribute) << ", shown U+" << std::hex << uint32_t(got.Glyph)
                    << std::dec << " colours " << got.Foreground << "/" << got.Background;
                difference = out.str();
                return false;
            }
        }
    }
    return true;
}
