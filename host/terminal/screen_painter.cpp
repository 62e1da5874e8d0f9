#include "host/terminal/screen_painter.h"

#include <cstdlib>

#include "host/terminal/glyphs.h"

namespace {

// Unchanged cells between two changed ones are written again rather than
// skipped when there are at most this many: a cursor move costs more.
constexpr int RewriteGap = 3;

int Digits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// CSI n letter, with n left out when it is 1.
void AppendCount(std::string& out, int count, char letter) {
    out += "\x1b[";
    if (count != 1) {
        out += std::to_string(count);
    }
    out += letter;
}

int CountCost(int count) {
    return 3 + (count == 1 ? 0 : Digits(count));
}

uint64_t LineHash(const TextLine& line) {
    uint64_t hash = 14695981039346656037ull;
    for (const TextCell& cell : line) {
        hash = (hash ^ cell.Character) * 1099511628211ull;
        hash = (hash ^ cell.Attribute) * 1099511628211ull;
    }
    return hash;
}

int Foreground(const TextCell& cell) {
    return cell.Attribute & 0x0F;
}

// Bit 7 is blinking, drawn in the dark background, unless the VGA has it
// a bright background.
int Background(const TextCell& cell) {
    return cell.BrightBackground ? cell.Attribute >> 4 : (cell.Attribute >> 4) & 0x07;
}

}  // namespace

ScreenPainter::ScreenPainter(ColourDepth depth) : Colours(depth) {}

void ScreenPainter::Reset(int originRow, int originColumn) {
    OriginRow = originRow;
    OriginColumn = originColumn;
    Cleared = false;
    RowKnown.fill(false);
    Current = Pen{};
    CursorRow = CursorColumn = -1;
    RegionTop = RegionBottom = -1;
}

void ScreenPainter::MoveTo(int row, int column, std::string& out) {
    if (row == CursorRow && column == CursorColumn) {
        return;
    }
    std::string jump = "\x1b[" + std::to_string(OriginRow + row + 1);
    if (OriginColumn + column > 0) {
        jump += ";" + std::to_string(OriginColumn + column + 1);
    }
    jump += 'H';
    if (jump == "\x1b[1H") {
        jump = "\x1b[H";
    }
    std::string step;
    if (row == CursorRow && CursorColumn >= 0 && column > CursorColumn) {
        AppendCount(step, column - CursorColumn, 'C');
    } else if (row == CursorRow && OriginColumn + column == 0) {
        step = "\r";
    }
    out += !step.empty() && step.size() < jump.size() ? step : jump;
    CursorRow = row;
    CursorColumn = column;
}

// Writes cells [from, to) of `line` on `row`. A run of blanks of one
// background is erased when erasing (and stepping over it, if more follows)
// is shorter than writing it.
void ScreenPainter::PaintSpan(int row, const TextLine& line, int from, int to, std::string& out) {
    MoveTo(row, from, out);
    int column = from;
    int cursor = from;
    while (column < to) {
        const TextCell& cell = line[column];
        if (IsBlankGlyph(cell.Character)) {
            int run = 1;
            while (column + run < to && IsBlankGlyph(line[column + run].Character) &&
                   Background(line[column + run]) == Background(cell)) {
                ++run;
            }
            bool more = column + run < to;
            int eraseCost = CountCost(run) + (more ? CountCost(run) : 0);
            Colours.Change(Current, UnknownColour, Background(cell), out);
            if (eraseCost < run) {
                AppendCount(out, run, 'X');  // the cursor stays
                if (more) {
                    AppendCount(out, run, 'C');
                    cursor += run;
                }
            } else {
                out.append(static_cast<size_t>(run), ' ');
                cursor += run;
            }
            column += run;
            continue;
        }
        if (IsSolidGlyph(cell.Character)) {
            Colours.Change(Current, Foreground(cell), UnknownColour, out);
        } else {
            Colours.Change(Current, Foreground(cell), Background(cell), out);
        }
        out += GlyphText(cell.Character, CodePage);
        ++column;
        ++cursor;
    }
    // Past the last column the cursor is wherever the terminal keeps it.
    CursorColumn = cursor < TextColumns ? cursor : -1;
}

void ScreenPainter::PaintRow(int row, const TextLine& line, std::string& out) {
    if (!RowKnown[row]) {
        PaintSpan(row, line, 0, TextColumns, out);
        return;
    }
    int column = 0;
    while (column < TextColumns) {
        if (line[column] == Shown[row][column]) {
            ++column;
            continue;
        }
        int end = column + 1;
        int last = column;
        while (end < TextColumns && end - last <= RewriteGap + 1) {
            if (line[end] != Shown[row][end]) {
                last = end;
            }
            ++end;
        }
        PaintSpan(row, line, column, last + 1, out);
        column = last + 1;
    }
}

// The bytes a whole row takes, from a pen that knows nothing.
int ScreenPainter::RowCost(const TextLine& line) {
    Pen pen = Current;
    int row = CursorRow, column = CursorColumn;
    Current = Pen{};
    CursorRow = CursorColumn = 0;
    std::string out;
    PaintSpan(0, line, 0, TextColumns, out);
    Current = pen;
    CursorRow = row;
    CursorColumn = column;
    return static_cast<int>(out.size()) + 5;
}

// Looks for a block of rows that the terminal already shows, shifted up or
// down, and weighs scrolling it into place (and drawing the rows it leaves
// behind) against drawing every changed row.
ScreenPainter::Scroll ScreenPainter::PlanScroll(const TextScreen& next) {
    std::array<int, TextRows> cost{};
    std::array<bool, TextRows> changed{};
    std::array<uint64_t, TextRows> nextHash{}, shownHash{};
    int plain = 0;
    for (int row = 0; row < TextRows; ++row) {
        nextHash[row] = LineHash(next[row]);
        shownHash[row] = LineHash(Shown[row]);
        changed[row] = !RowKnown[row] || next[row] != Shown[row];
        cost[row] = -1;
        if (changed[row]) {
            cost[row] = RowCost(next[row]);
            plain += cost[row];
        }
    }
    Scroll best;
    int bestCost = plain;
    if (bestCost == 0) {
        return best;
    }
    for (int shift = -(TextRows - 1); shift < TextRows; ++shift) {
        if (shift == 0) {
            continue;
        }
        int row = 0;
        while (row < TextRows) {
            auto matches = [&](int r) {
                int from = r + shift;
                return from >= 0 && from < TextRows && RowKnown[from] && nextHash[r] == shownHash[from] &&
                       next[r] == Shown[from];
            };
            if (!matches(row)) {
                ++row;
                continue;
            }
            int first = row;
            while (row < TextRows && matches(row)) {
                ++row;
            }
            int last = row - 1;
            Scroll candidate{shift, shift > 0 ? first : first + shift, shift > 0 ? last + shift : last};
            int total = candidate.Top == RegionTop && candidate.Bottom == RegionBottom
                            ? 0
                            : 4 + Digits(OriginRow + candidate.Top + 1) + Digits(OriginRow + candidate.Bottom + 1);
            total += 6 + std::abs(shift) * (shift > 0 ? 1 : 2);
            for (int r = 0; r < TextRows; ++r) {
                bool moved = r >= first && r <= last;
                bool exposed = !moved && r >= candidate.Top && r <= candidate.Bottom;
                if (exposed) {
                    if (cost[r] < 0) {
                        cost[r] = RowCost(next[r]);
                    }
                    total += cost[r];
                } else if (!moved && changed[r]) {
                    total += cost[r];
                }
            }
            if (total < bestCost) {
                bestCost = total;
                best = candidate;
            }
        }
    }
    return best;
}

// Scrolls the region: line feeds at its bottom move it up, reverse line
// feeds at its top move it down; the rows that come in are blank.
void ScreenPainter::ApplyScroll(const Scroll& scroll, std::string& out) {
    if (scroll.Top != RegionTop || scroll.Bottom != RegionBottom) {
        out += "\x1b[" + std::to_string(OriginRow + scroll.Top + 1) + ";" +
               std::to_string(OriginRow + scroll.Bottom + 1) + "r";
        RegionTop = scroll.Top;
        RegionBottom = scroll.Bottom;
        CursorRow = CursorColumn = -1;  // setting the region homes the cursor
    }
    if (scroll.Shift > 0) {
        MoveTo(scroll.Bottom, 0, out);
        out.append(static_cast<size_t>(scroll.Shift), '\n');
        for (int row = scroll.Top; row <= scroll.Bottom; ++row) {
            int from = row + scroll.Shift;
            RowKnown[row] = from <= scroll.Bottom && RowKnown[from];
            if (RowKnown[row]) {
                Shown[row] = Shown[from];
            }
        }
    } else {
        MoveTo(scroll.Top, 0, out);
        for (int i = 0; i < -scroll.Shift; ++i) {
            out += "\x1bM";
        }
        for (int row = scroll.Bottom; row >= scroll.Top; --row) {
            int from = row + scroll.Shift;
            RowKnown[row] = from >= scroll.Top && RowKnown[from];
            if (RowKnown[row]) {
                Shown[row] = Shown[from];
            }
        }
    }
}

void ScreenPainter::Paint(const TextScreen& next, std::string& out) {
    if (!Cleared) {
        out += "\x1b[0m\x1b[2J";
        Current = Pen{};
        Cleared = true;
    }
    Scroll scroll = PlanScroll(next);
    if (scroll.Shift != 0) {
        ApplyScroll(scroll, out);
    }
    for (int row = 0; row < TextRows; ++row) {
        if (!RowKnown[row] || next[row] != Shown[row]) {
            PaintRow(row, next[row], out);
            Shown[row] = next[row];
            RowKnown[row] = true;
        }
    }
}
