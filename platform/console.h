// The text console runtime: screen clearing, the text mode, the cursor and
// the break, written once on the BIOS and DOS procedures of the platform
// layer (video_bios.h, break_hold.h; delays are in system_bios.h,
// keystrokes in keyboard_bios.h).
#pragma once

#include <stdint.h>

// The attribute the runtime clears with and the text writer draws in
// (Program.CurrentAttribute), and the one SetTextMode3 returns to
// (Program.NormalAttribute), are in platform/program_state.h.

// The runtime's own start-up, before the program's first phase: the screen
// is kept only where the BIOS reports 80 x 25 colour text (mode 3) in the
// 16-line font, and set to text mode 3 otherwise; the attribute of the cell
// under the cursor, bit 7 cleared, becomes current and normal.
void StartConsole();

// Fills the whole screen with blanks in CurrentAttribute and puts the cursor
// at the top left.
void ClearScreen();

// Sets text mode 3 (80 x 25 colour) through the BIOS and returns
// CurrentAttribute to NormalAttribute. The runtime's window is always the
// whole 80 x 25 screen, so there is no other window state to reset.
void SetTextMode3();

// Places the cursor at (column, row), both counted from 1.
void PlaceCursor(uint8_t column, uint8_t row);

// Switches Ctrl-Break checking off: from now on neither Ctrl-Break nor
// Ctrl-C ends the program.
void BreakCheckOff();

// Gives back the break handling BreakCheckOff changed, exactly as it was,
// and ends the program with exit code `code`.
[[noreturn]] void ExitProgram(uint8_t code);
