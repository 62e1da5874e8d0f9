/*
 * Plays a stream of ANSI drawing bytes on a simulated 80 by 25 screen and keeps the result as a
 * grid of cells. The reader sends characters and control bytes straight to the screen, and parses
 * each escape sequence before the screen applies it. The screen is a window that slides down over
 * the grid as it scrolls. Sequences it does not support are counted and come out as notes, while a
 * malformed one, or a cursor too far down, ends the reading with a fault and an empty grid.
 */
#include "host/compiler/ansi_art.h"

#include <algorithm>
#include <map>

namespace {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;
constexpr int TabStop = 8;
constexpr int MaxParameters = 16;
// The cap is applied after each digit, so value * 10 stays below 100,000 and cannot overflow.
constexpr int MaxParameterValue = 9999;
constexpr int Absent = -1;
constexpr int MaxRows = static_cast<int>(MaxDocumentCells / ScreenColumns);

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t Sub = 0x1A;
constexpr uint8_t Bel = 0x07;
constexpr uint8_t Backspace = 0x08;

// SGR colour numbers are in ANSI order; the attribute's are in the VGA's.
constexpr uint8_t AnsiToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// One parsed escape sequence.
struct Sequence {
    size_t Start = 0;        // offset of its ESC
    char Marker = 0;         // a private marker such as '=' or '?', or 0
    bool Intermediate = false;
    char Final = 0;
    std::vector<int> Parameters;  // Absent for an empty field

    // In ESC[;5H the first field is Absent and gives the default row 1, the second gives column 5.
    // A typed 0 is returned as 0, not as the default.
    int Parameter(size_t i, int otherwise) const {
        return i < Parameters.size() && Parameters[i] != Absent ? Parameters[i] : otherwise;
    }
    // A count for a cursor move: 0 or none moves by one.
    int Count() const { return std::max(1, Parameter(0, 1)); }
};

// What was passed over: one entry per kind, with how often and where first.
struct PassedOver {
    size_t Times = 0;
    size_t FirstAt = 0;
};

// The cursor and colours of a screen whose first row is document row Top_. Each move keeps Row_
// from Top_ to Top_ + 24 and Column_ from 0 to 79. The grid is held by reference and must outlive
// this object.
class AnsiScreen {
public:
    explicit AnsiScreen(CellGrid& cells) : Cells_(cells) {}

    // With wrapping on, a character in column 79 moves the cursor to the next row at once, so 80
    // characters followed by CR LF leave an empty row below them. With wrapping off the cursor
    // stays and the next character replaces this one.
    void Draw(uint8_t character) {
        Put(Row_, Column_, Cell{character, Attribute()});
        if (Column_ < ScreenColumns - 1) {
            ++Column_;
        } else if (Wrap_) {
            Column_ = 0;
            LineFeed();
        }
    }

    void CarriageReturn() { Column_ = 0; }

    int Row() const { return Row_; }

    // The column is kept. From row 24 with Top_ at 0 this gives row 25 and Top_ 1; no cell is
    // moved, so rows that leave the screen stay in the grid.
    void LineFeed() {
        if (Row_ == Top_ + ScreenRows - 1) ++Top_;  // the screen scrolls up one row
        ++Row_;
    }

    void Backspace() { Column_ = std::max(0, Column_ - 1); }

    // Draws blanks in the current attribute over what is there, at least one: column 3 goes to 8,
    // and 8 to 16. With wrapping off the cursor sticks at column 79, which is no multiple of 8,
    // and the second test ends the loop.
    void Tab() {
        do {
            Draw(BlankCharacter);
        } while (Column_ % TabStop != 0 && !(Column_ == ScreenColumns - 1 && !Wrap_));
    }

    void Apply(const Sequence& s) {
        if (s.Intermediate) return PassOver(s, "ESC[ with an intermediate byte");
        if (s.Marker != 0) {
            if ((s.Final == 'h' || s.Final == 'l') && (s.Marker == '=' || s.Marker == '?') &&
                s.Parameters.size() == 1 && s.Parameters[0] == 7) {
                Wrap_ = s.Final == 'h';
                return;
            }
            return PassOver(s, std::string("ESC[") + s.Marker + "..." + s.Final);
        }
        switch (s.Final) {
            case 'm': return SelectGraphics(s);
            case 'H':
            case 'f':
                // Positions count from 1 on the screen: with Top_ at 3, ESC[5;10H goes to document
                // row 7, column 9.
                Row_ = Top_ + std::clamp(s.Parameter(0, 1), 1, ScreenRows) - 1;
                Column_ = std::clamp(s.Parameter(1, 1), 1, ScreenColumns) - 1;
                return;
            case 'A': Row_ = std::max(Top_, Row_ - s.Count()); return;
            // Unlike a line feed, this stops at the bottom row and does not scroll.
            case 'B': Row_ = std::min(Top_ + ScreenRows - 1, Row_ + s.Count()); return;
            case 'C': Column_ = std::min(ScreenColumns - 1, Column_ + s.Count()); return;
            case 'D': Column_ = std::max(0, Column_ - s.Count()); return;
            case 's':
                // The row is saved relative to the screen: a save on document row 10 restores to
                // row 15 once the screen has scrolled by 5.
                SavedRow_ = Row_ - Top_;
                SavedColumn_ = Column_;
                return;
            case 'u':
                Row_ = Top_ + SavedRow_;
                Column_ = SavedColumn_;
                return;
            case 'J':
                if (s.Parameter(0, 0) != 2) return PassOver(s, "ESC[J other than ESC[2J");
                // Only the 25 rows on the screen are cleared; those scrolled off keep their cells.
                for (int row = Top_; row < Top_ + ScreenRows; ++row) Erase(row, 0);
                Row_ = Top_;
                Column_ = 0;
                return;
            case 'K':
                if (s.Parameter(0, 0) != 0) return PassOver(s, "ESC[K other than ESC[K or ESC[0K");
                Erase(Row_, Column_);
                return;
            default:
                return PassOver(s, std::string("ESC[...") + s.Final);
        }
    }

    // Ends the drawing: the rows past the last one drawn on are not part
    // of the document.
    void Finish() { Cells_.ShrinkTo(DrawnRows_); }

    // The map orders the notes by their text, not by where they were met.
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        for (const auto& [what, passed] : PassedOver_) {
            notes.push_back("passed over " + what + ": " + std::to_string(passed.Times) +
                            (passed.Times == 1 ? " time" : " times") + ", first at byte " +
                            std::to_string(passed.FirstAt));
        }
        return notes;
    }

private:
    // After a reset, ESC[1;33;44m gives 1Eh. Reverse swaps the two colours but the bright bit
    // stays with the foreground, so ESC[1;7m after a reset gives 78h.
    uint8_t Attribute() const {
        const int foreground = Reverse_ ? Background_ : Foreground_;
        const int background = Reverse_ ? Foreground_ : Background_;
        return static_cast<uint8_t>((Blink_ ? 0x80 : 0) | background << 4 | (Bright_ ? 0x08 : 0) |
                                    foreground);
    }

    void Put(int row, int column, Cell cell) {
        Cells_.Set(row, column, cell);
        DrawnRows_ = std::max(DrawnRows_, row + 1);
    }

    // Clears from `column` to the end of `row` in the current attribute.
    // Blanks in 07h are what an undrawn row holds already, so they neither
    // add rows nor count as drawing.
    void Erase(int row, int column) {
        const Cell blank{BlankCharacter, Attribute()};
        if (blank == Cell{} && row >= Cells_.Rows()) return;
        for (int c = column; c < ScreenColumns; ++c) {
            // The row may hold earlier drawing, so even default blanks are written, though without
            // raising DrawnRows_.
            if (blank == Cell{}) {
                Cells_.Set(row, c, blank);
            } else {
                Put(row, c, blank);
            }
        }
    }

    void SelectGraphics(const Sequence& s) {
        // ESC[m has no parameters yet must act as ESC[0m, so one pass is made and reads the
        // default 0. Parameters apply in order: 1;0;31 ends without bright.
        const size_t count = std::max<size_t>(1, s.Parameters.size());
        for (size_t i = 0; i < count; ++i) {
            const int value = s.Parameter(i, 0);
            if (value == 0) {
                Foreground_ = 7;
                Background_ = 0;
                Bright_ = Blink_ = Reverse_ = false;
            } else if (value == 1) {
                Bright_ = true;
            } else if (value == 5) {
                Blink_ = true;
            } else if (value == 7) {
                Reverse_ = true;
            } else if (value >= 30 && value <= 37) {
                Foreground_ = AnsiToVga[value - 30];
            } else if (value == 39) {
                Foreground_ = 7;
            } else if (value >= 40 && value <= 47) {
                Background_ = AnsiToVga[value - 40];
            } else if (value == 49) {
                Background_ = 0;
            } else {
                PassOver(s, "SGR " + std::to_string(value));
            }
        }
    }

    void PassOver(const Sequence& s, const std::string& what) {
        PassedOver& passed = PassedOver_[what];
        if (passed.Times++ == 0) passed.FirstAt = s.Start;
    }

    CellGrid& Cells_;
    int Row_ = 0;     // in the document
    int Column_ = 0;
    int Top_ = 0;     // the document row shown on the screen's first row
    int SavedRow_ = 0;  // on the screen
    int SavedColumn_ = 0;
    // Never goes down: a row drawn on and then erased still counts as part of the document.
    int DrawnRows_ = 0;
    int Foreground_ = 7;
    int Background_ = 0;
    bool Bright_ = false;
    bool Blink_ = false;
    bool Reverse_ = false;
    bool Wrap_ = true;
    std::map<std::string, PassedOver> PassedOver_;
};

// Reads the sequence whose ESC is at `at`; on success `at` is its last byte.
bool ParseSequence(std::string_view data, size_t& at, Sequence& s, ImportFault& fault) {
    s = Sequence{};
    s.Start = at;
    auto cutOff = [&]() {
        fault = ImportFault::AtByte(s.Start, "escape sequence cut off by the end of the file: expected "
                                             "parameters and a final letter");
        return false;
    };
    size_t p = at + 1;
    // The reader stops at Sub as at the end of the file, so a sequence it interrupts is cut off.
    if (p >= data.size() || static_cast<uint8_t>(data[p]) == Sub) return cutOff();
    if (data[p] != '[') {
        fault = ImportFault::AtByte(p, "expected [ after ESC (1Bh), found " +
                                           HexByte(static_cast<uint8_t>(data[p])));
        return false;
    }
    int value = Absent;
    for (++p;; ++p) {
        if (p >= data.size() || static_cast<uint8_t>(data[p]) == Sub) return cutOff();
        const auto c = static_cast<uint8_t>(data[p]);
        if (c >= '0' && c <= '9') {
            value = std::min(MaxParameterValue, (value == Absent ? 0 : value * 10) + (c - '0'));
        } else if (c == ';') {
            // Parameters past the sixteenth are dropped, but the sequence is still read to its
            // end.
            if (s.Parameters.size() < MaxParameters) s.Parameters.push_back(value);
            value = Absent;
        } else if (c >= 0x3A && c <= 0x3F) {
            if (s.Marker == 0) s.Marker = static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x2F) {
            s.Intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            // ESC[m pushes nothing, ESC[5m pushes 5, and ESC[1;m pushes 1 and Absent.
            if (value != Absent || !s.Parameters.empty()) {
                if (s.Parameters.size() < MaxParameters) s.Parameters.push_back(value);
            }
            s.Final = static_cast<char>(c);
            // Left on the final letter because the caller's loop steps past it.
            at = p;
            return true;
        } else {
            fault = ImportFault::AtByte(p, "in the escape sequence from byte " + std::to_string(s.Start) +
                                               ": expected a digit, ; or a final letter, found " +
                                               HexByte(c));
            return false;
        }
    }
}

}  // namespace

// On failure `fault` is set, the grid is emptied and `notes` is untouched; on success new notes go
// after those already there.
bool ReadAnsiArt(std::string_view data, CellGrid& cells, std::vector<std::string>& notes,
                 ImportFault& fault, LineFeed lineFeed) {
    cells = CellGrid(ScreenColumns);
    AnsiScreen screen(cells);
    Sequence sequence;
    for (size_t at = 0; at < data.size(); ++at) {
        const auto byte = static_cast<uint8_t>(data[at]);
        if (byte == Sub) break;
        switch (byte) {
            case '\r': screen.CarriageReturn(); break;
            case '\n':
                if (lineFeed == LineFeed::NewLine) screen.CarriageReturn();
                screen.LineFeed();
                break;
            case '\t': screen.Tab(); break;
            case Backspace: screen.Backspace(); break;
            case Bel: break;
            case Esc:
                if (!ParseSequence(data, at, sequence, fault)) {
                    cells = CellGrid(ScreenColumns);
                    return false;
                }
                screen.Apply(sequence);
                break;
            // Control bytes without a case above are drawn as characters too.
            default: screen.Draw(byte);
        }
        // Checked after each byte, cursor moves included, so no character is drawn from a row at
        // or past MaxRows.
        if (screen.Row() >= MaxRows) {
            fault = ImportFault::AtByte(at, "the drawing goes down past row " + std::to_string(MaxRows) +
                                                ", more rows than this tool reads");
            cells = CellGrid(ScreenColumns);
            return false;
        }
    }
    screen.Finish();
    std::vector<std::string> passed = screen.Notes();
    notes.insert(notes.end(), passed.begin(), passed.end());
    return true;
}
