// ANSI art as the DOS console driver ANSI.SYS draws it on an 80 x 25 colour
// text screen, with every row that scrolls off the top kept, so that the
// document is all the screen ever showed, top to bottom.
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

#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"

// What LF does: move down one row in the same column, as ANSI.SYS does, or
// start a new line as CR LF does, as art saved with LF alone at its line
// ends was drawn to be shown.
enum class LineFeed { Down, NewLine };

// Draws `data` (a file's bytes before any SAUCE record) into 80-cell rows.
// `notes` receives one line for each kind of sequence passed over.
bool ReadAnsiArt(std::string_view data, CellGrid& cells, std::vector<std::string>& notes,
                 ImportFault& fault, LineFeed lineFeed = LineFeed::Down);
