/*
 * Plays a byte stream with escape sequences onto a CellGrid as a scrolling text screen would.
 * DrawOnTextScreen offers each position to the caller's own codes first and then to
 * TextScreen::Take, which draws, moves the cursor or passes a parsed sequence to Apply. Rows count
 * from the top of the drawing; Top_ is the first one still on the screen, and cursor moves stay at
 * or below it, so rows that have scrolled off keep their content. Sequences without support are
 * counted and become notes in Finish, which runs last because it trims the grid to the rows drawn.
 */
#include "host/compiler/text_screen.h"

#include <algorithm>

namespace {

constexpr int TabStop = 8;
constexpr int MaxParameters = 16;
constexpr int MaxParameterValue = 9999;

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t Sub = 0x1A;
constexpr uint8_t Bel = 0x07;
constexpr uint8_t Bs = 0x08;

// SGR colour numbers are in ANSI order; the attribute's are in the VGA's.
constexpr uint8_t AnsiToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Reads the sequence whose ESC is at `at`; on success `at` is its last byte.
bool ParseSequence(std::string_view data, size_t& at, EscapeSequence& s, ImportFault& fault) {
    s = EscapeSequence{};
    s.Start = at;
    // The fault points at the ESC, where the sequence starts, not at the end of the data.
    auto cutOff = [&]() {
        fault = ImportFault::AtByte(s.Start, "escape sequence cut off by the end of the file: expected "
                                             "parameters and a final letter");
        return false;
    };
    size_t p = at + 1;
    if (p >= data.size() || static_cast<uint8_t>(data[p]) == Sub) return cutOff();
    if (data[p] != '[') {
        fault = ImportFault::AtByte(p, "expected [ after ESC (1Bh), found " +
                                           HexByte(static_cast<uint8_t>(data[p])));
        return false;
    }
    // Absent keeps a parameter that was left out apart from a written 0.
    int value = EscapeSequence::Absent;
    for (++p;; ++p) {
        if (p >= data.size() || static_cast<uint8_t>(data[p]) == Sub) return cutOff();
        const auto c = static_cast<uint8_t>(data[p]);
        if (c >= '0' && c <= '9') {
            // Limited after every digit, so that a long run of digits cannot overflow: 99999
            // reaches 9999 * 10 + 9 and is brought back to 9999.
            value = std::min(MaxParameterValue, (value == EscapeSequence::Absent ? 0 : value * 10) + (c - '0'));
        } else if (c == ';') {
            // Parameters after the sixteenth are dropped, but the sequence is still read to its
            // end.
            if (s.Parameters.size() < MaxParameters) s.Parameters.push_back(value);
            value = EscapeSequence::Absent;
        } else if (c >= 0x3A && c <= 0x3F) {
            if (s.Marker == 0) s.Marker = static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x2F) {
            s.Intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            // The last parameter has no ; after it, so it is added here. ESC[m gives an empty
            // list, while ESC[1; and a final letter gives 1 and Absent.
            if (value != EscapeSequence::Absent || !s.Parameters.empty()) {
                if (s.Parameters.size() < MaxParameters) s.Parameters.push_back(value);
            }
            s.Final = static_cast<char>(c);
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

// A count of 0 moves by one, as a missing count does.
int EscapeSequence::Count() const { return std::max(1, Parameter(0, 1)); }

TextScreen::TextScreen(CellGrid& cells, LineFeed lineFeed) : Cells_(cells), LineFeed_(lineFeed) {}

bool TextScreen::Take(std::string_view data, size_t& at, ImportFault& fault) {
    const auto byte = static_cast<uint8_t>(data[at]);
    switch (byte) {
        case '\r': CarriageReturn(); break;
        case '\n':
            // Otherwise a line feed keeps the column and only moves down.
            if (LineFeed_ == LineFeed::NewLine) CarriageReturn();
            LineFeedDown();
            break;
        case '\t': Tab(); break;
        case Bs: Backspace(); break;
        case Bel: break;
        case Esc: {
            EscapeSequence sequence;
            if (!ParseSequence(data, at, sequence, fault)) return false;
            Apply(sequence);
            break;
        }
        default: Draw(byte);
    }
    // Checked after every byte, so that the next character is put on a row within the limit.
    return WithinRows(at, fault);
}

bool TextScreen::WithinRows(size_t at, ImportFault& fault) const {
    if (Row_ < MaxTextScreenRows) return true;
    fault = ImportFault::AtByte(at, "the drawing goes down past row " + std::to_string(MaxTextScreenRows) +
                                        ", more rows than this tool reads");
    return false;
}

void TextScreen::Draw(uint8_t character) {
    Put(Row_, Column_, Cell{character, Attribute()});
    // In the last column with wrapping off the cursor stays put, and each further character
    // replaces the one there.
    if (Column_ < TextScreenColumns - 1) {
        ++Column_;
    } else if (Wrap_) {
        Column_ = 0;
        LineFeedDown();
    }
}

void TextScreen::LineFeedDown() {
    // No cells move when the screen scrolls; the window of visible rows starts one row further
    // down the drawing.
    if (Row_ == Top_ + TextScreenRows - 1) ++Top_;  // the screen scrolls up one row
    ++Row_;
}

void TextScreen::Tab() {
    // Draws at least one blank, in the current attribute: from column 3 five of them, up to column
    // 8, and from column 8 eight. The last condition ends the loop at the right edge with wrapping
    // off, where the column would no longer change.
    do {
        Draw(BlankCharacter);
    } while (Column_ % TabStop != 0 && !(Column_ == TextScreenColumns - 1 && !Wrap_));
}

void TextScreen::MoveBy(int rows, int columns) {
    // Moving down stops at the bottom row of the screen; unlike a line feed it never scrolls.
    Row_ = std::clamp(Row_ + rows, Top_, Top_ + TextScreenRows - 1);
    Column_ = std::clamp(Column_ + columns, 0, TextScreenColumns - 1);
}

void TextScreen::MoveTo(int row, int column) {
    Row_ = Top_ + std::clamp(row, 0, TextScreenRows - 1);
    Column_ = std::clamp(column, 0, TextScreenColumns - 1);
}

void TextScreen::ClearScreen() {
    // Only the visible rows are erased, so art that has scrolled off above Top_ remains.
    for (int row = Top_; row < Top_ + TextScreenRows; ++row) Erase(row, 0);
    Row_ = Top_;
    Column_ = 0;
}

void TextScreen::Apply(const EscapeSequence& s) {
    if (s.Intermediate) return PassOver(s.Start, "ESC[ with an intermediate byte");
    if (s.Marker != 0) {
        // Parameter 7 alone, after = or ?, switches wrapping at the right edge: h on, l off.
        if ((s.Final == 'h' || s.Final == 'l') && (s.Marker == '=' || s.Marker == '?') &&
            s.Parameters.size() == 1 && s.Parameters[0] == 7) {
            Wrap_ = s.Final == 'h';
            return;
        }
        return PassOver(s.Start, std::string("ESC[") + s.Marker + "..." + s.Final);
    }
    switch (s.Final) {
        case 'm': return SelectGraphics(s);
        case 'H':
        // The sequence counts rows and columns from 1, MoveTo from 0. A written 0 becomes -1,
        // which MoveTo raises to 0.
        case 'f': return MoveTo(s.Parameter(0, 1) - 1, s.Parameter(1, 1) - 1);
        case 'A': return MoveBy(-s.Count(), 0);
        case 'B': return MoveBy(s.Count(), 0);
        case 'C': return MoveBy(0, s.Count());
        case 'D': return MoveBy(0, -s.Count());
        case 's':
            // Saved relative to the screen: if it scrolls in between, the cursor returns to the
            // same place on the screen, which is a later row of the drawing.
            SavedRow_ = Row_ - Top_;
            SavedColumn_ = Column_;
            return;
        case 'u':
            Row_ = Top_ + SavedRow_;
            Column_ = SavedColumn_;
            return;
        case 'J':
            if (s.Parameter(0, 0) != 2) return PassOver(s.Start, "ESC[J other than ESC[2J");
            return ClearScreen();
        case 'K':
            if (s.Parameter(0, 0) != 0) return PassOver(s.Start, "ESC[K other than ESC[K or ESC[0K");
            return ClearToEndOfRow();
        default:
            return PassOver(s.Start, std::string("ESC[...") + s.Final);
    }
}

std::vector<std::string> TextScreen::Finish() {
    Cells_.ShrinkTo(DrawnRows_);
    std::vector<std::string> notes;
    for (const auto& [what, passed] : PassedOver_) {
        notes.push_back("passed over " + what + ": " + std::to_string(passed.Times) +
                        (passed.Times == 1 ? " time" : " times") + ", first at byte " +
                        std::to_string(passed.FirstAt));
    }
    return notes;
}

// Reverse swaps only the two three-bit colours; brightness and blink keep their bits. Bright 7 on
// 0 is 0Fh, and reversed 78h.
uint8_t TextScreen::Attribute() const {
    const int foreground = Reverse_ ? Background_ : Foreground_;
    const int background = Reverse_ ? Foreground_ : Background_;
    return static_cast<uint8_t>((Blink_ ? 0x80 : 0) | background << 4 | (Bright_ ? 0x08 : 0) | foreground);
}

// Clears Reverse_ so that Attribute() gives back the value set here: 9Eh is split into 6, bright,
// 1 and blink, and joins to 9Eh again.
void TextScreen::SetAttribute(uint8_t attribute) {
    Foreground_ = attribute & 0x07;
    Bright_ = (attribute & 0x08) != 0;
    Background_ = (attribute >> 4) & 0x07;
    Blink_ = (attribute & 0x80) != 0;
    Reverse_ = false;
}

// DrawnRows_ is what Finish keeps, so cells that should count as drawing have to go through here.
void TextScreen::Put(int row, int column, Cell cell) {
    Cells_.Set(row, column, cell);
    DrawnRows_ = std::max(DrawnRows_, row + 1);
}

// Clears from `column` to the end of `row` in the current attribute.
// Blanks in 07h are what an undrawn row holds already, so they neither
// add rows nor count as drawing.
void TextScreen::Erase(int row, int column) {
    const Cell blank{BlankCharacter, Attribute()};
    if (blank == Cell{} && row >= Cells_.Rows()) return;
    for (int c = column; c < TextScreenColumns; ++c) {
        // Cells drawn earlier on an existing row still have to be overwritten, hence Set without
        // the row count of Put.
        if (blank == Cell{}) {
            Cells_.Set(row, c, blank);
        } else {
            Put(row, c, blank);
        }
    }
}

void TextScreen::SelectGraphics(const EscapeSequence& s) {
    // An empty list counts as one parameter of 0, so ESC[m resets everything.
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
            // 31 is entry 1 of the table, which gives 4, the VGA's red.
            Foreground_ = AnsiToVga[value - 30];
        } else if (value == 39) {
            Foreground_ = 7;
        } else if (value >= 40 && value <= 47) {
            Background_ = AnsiToVga[value - 40];
        } else if (value == 49) {
            Background_ = 0;
        } else {
            PassOver(s.Start, "SGR " + std::to_string(value));
        }
    }
}

void TextScreen::PassOver(size_t at, const std::string& what) {
    PassedOver& passed = PassedOver_[what];
    // Only the first occurrence sets the position; later ones raise the count.
    if (passed.Times++ == 0) passed.FirstAt = at;
}

bool DrawOnTextScreen(std::string_view data, CellGrid& cells, std::vector<std::string>& notes, ImportFault& fault,
                      LineFeed lineFeed, const OwnCodes& own) {
    // The drawing ends at the first 1Ah; without one, find gives npos and all of `data` is drawn.
    const std::string_view drawing = data.substr(0, data.find(static_cast<char>(Sub)));
    cells = CellGrid(TextScreenColumns);
    TextScreen screen(cells, lineFeed);
    // Take leaves `at` on the last byte it used, so the increment goes to the next unread one.
    for (size_t at = 0; at < drawing.size(); ++at) {
        const CodeRead read = own ? own(screen, drawing, at, fault) : CodeRead::NotOwn;
        // Codes that `own` has taken can move the cursor too, so the row limit is checked for them
        // here; Take checks its own.
        const bool drawn = read == CodeRead::Taken ? screen.WithinRows(at, fault)
                                                   : read == CodeRead::NotOwn && screen.Take(drawing, at, fault);
        if (!drawn) {
            // A fault leaves an empty grid instead of half a drawing, and adds no notes about
            // sequences passed over.
            cells = CellGrid(TextScreenColumns);
            return false;
        }
    }
    std::vector<std::string> passed = screen.Finish();
    notes.insert(notes.end(), passed.begin(), passed.end());
    return true;
}
