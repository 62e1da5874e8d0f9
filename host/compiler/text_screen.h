// The 80 x 25 colour text screen that the DOS console driver ANSI.SYS draws
// on, with every row that scrolls off the top kept, so that the document is
// all the screen ever showed, top to bottom. ANSI art draws on it with
// escape sequences; PCBoard's @ codes and Avatar's control codes draw on
// the same screen with codes of their own.
//
// Characters are drawn at the cursor in the current attribute; one drawn in
// column 80 moves the cursor at once to column 1 of the next row, and a
// move down from the bottom row scrolls. CR goes to column 1, LF down one
// row in the same column, BS back one column, BEL draws nothing, TAB draws
// blanks to the next multiple of 8 columns (DOS expands it so). The first
// end-of-file byte (1Ah) ends the drawing. Every other byte is drawn as the
// character of its code.
//
// Escape sequences, ESC [ parameters final:
//   m      SGR: 0 plain (07h), 1 bright, 5 blink, 7 reverse (foreground and
//          background colours swapped as drawn), 30-37 foreground, 39
//          foreground 7, 40-47 background, 49 background 0; the colours in
//          ANSI order (black red green yellow blue magenta cyan white),
//          turned into the VGA's (black blue green cyan red magenta brown
//          white)
//   H f    cursor to row;column of the screen, each from 1, kept on it
//   A B    up, down that many rows (1 without a number), kept on the screen
//   C D    right, left that many columns, kept on the screen
//   s u    save, restore the cursor's place on the screen
//   2J     the screen cleared to blanks in the current attribute, cursor
//          to the top left
//   K      the rest of the cursor's row cleared so
//   =7h ?7h, =7l ?7l   wrapping at column 80 on, off (off: characters past
//          column 80 overwrite column 80)
// Other well-formed sequences, and other SGR numbers, are passed over and
// listed in the notes. A sequence that is cut off, or holds a byte that no
// sequence may hold, is a fault at its byte.
//
// The document's rows run to the last row on which a character was drawn,
// or that was cleared in an attribute other than 07h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"

// What LF does: move down one row in the same column, as ANSI.SYS does, or
// start a new line as CR LF does, as art saved with LF alone at its line
// ends was drawn to be shown.
enum class LineFeed { Down, NewLine };

constexpr int TextScreenRows = 25;
constexpr int TextScreenColumns = 80;

// One parsed escape sequence.
struct EscapeSequence {
    size_t Start = 0;        // offset of its ESC
    char Marker = 0;         // a private marker such as '=' or '?', or 0
    bool Intermediate = false;
    char Final = 0;
    std::vector<int> Parameters;  // Absent for an empty field

    static constexpr int Absent = -1;
    int Parameter(size_t i, int otherwise) const {
        return i < Parameters.size() && Parameters[i] != Absent ? Parameters[i] : otherwise;
    }
    // A count for a cursor move: 0 or none moves by one.
    int Count() const;
};

class TextScreen {
public:
    explicit TextScreen(CellGrid& cells, LineFeed lineFeed = LineFeed::Down);

    // Draws the byte at `at` of `data`, or does what it stands for; an
    // escape sequence is read whole and `at` left on its last byte. False
    // with `fault` set for a broken sequence or a drawing that goes too far
    // down.
    bool Take(std::string_view data, size_t& at, ImportFault& fault);

    void Draw(uint8_t character);
    void CarriageReturn() { Column_ = 0; }
    void LineFeedDown();
    void Apply(const EscapeSequence& s);

    // The attribute that the next character is drawn in, as one byte.
    uint8_t Attribute() const;
    void SetAttribute(uint8_t attribute);
    void SetBlink() { Blink_ = true; }

    // Moves on the screen, each kept on it: by rows and columns, or to a
    // row and column of the screen, from 0.
    void MoveBy(int rows, int columns);
    void MoveTo(int row, int column);
    void MoveToColumn(int column) { MoveTo(Row_ - Top_, column); }
    // The whole screen cleared in the current attribute, the cursor to the
    // top left; the rest of the cursor's row cleared.
    void ClearScreen();
    void ClearToEndOfRow() { Erase(Row_, Column_); }
    // False with `fault` at byte `at` once the cursor is past the most rows
    // a drawing may reach.
    bool WithinRows(size_t at, ImportFault& fault) const;
    // Notes a code the reader passes over: one note for each `what`.
    void PassOver(size_t at, const std::string& what);

    // Ends the drawing: the rows past the last one drawn on are not part
    // of the document. Returns one line for each kind of code passed over.
    std::vector<std::string> Finish();

private:
    void Put(int row, int column, Cell cell);
    void Erase(int row, int column);
    void Tab();
    void Backspace() { Column_ = Column_ > 0 ? Column_ - 1 : 0; }
    void SelectGraphics(const EscapeSequence& s);

    struct PassedOver {
        size_t Times = 0;
        size_t FirstAt = 0;
    };

    CellGrid& Cells_;
    LineFeed LineFeed_;
    int Row_ = 0;     // in the document
    int Column_ = 0;
    int Top_ = 0;     // the document row shown on the screen's first row
    int SavedRow_ = 0;  // on the screen
    int SavedColumn_ = 0;
    int DrawnRows_ = 0;
    int Foreground_ = 7;
    int Background_ = 0;
    bool Bright_ = false;
    bool Blink_ = false;
    bool Reverse_ = false;
    bool Wrap_ = true;
    std::map<std::string, PassedOver> PassedOver_;
};

// The most rows a drawing may reach.
constexpr int MaxTextScreenRows = static_cast<int>(MaxDocumentCells / TextScreenColumns);

// What a format's own codes did with the byte at `at`: not one of them;
// taken, with `at` left on the code's last byte; or a fault.
enum class CodeRead { NotOwn, Taken, Fault };
using OwnCodes = std::function<CodeRead(TextScreen& screen, std::string_view drawing, size_t& at, ImportFault& fault)>;

// Draws `data` (a file's bytes before any SAUCE record), up to its first
// end-of-file byte, on a fresh screen into 80-cell rows: each byte offered
// first to `own`, the format's own codes (`drawing` is the data up to the
// end-of-file byte), the others as the screen takes them. `notes` receives
// one line for each kind of code passed over. On a fault `cells` is left
// empty.
bool DrawOnTextScreen(std::string_view data, CellGrid& cells, std::vector<std::string>& notes, ImportFault& fault,
                      LineFeed lineFeed, const OwnCodes& own = nullptr);
