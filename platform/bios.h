// The PC BIOS service functions the viewer (and the DOSBox suite's own
// programs) call, each named once. A BIOS
// service takes its function number in AH, so each name is the AX value of
// the call with AL zero; a call that passes something in AL adds it.
#pragma once

#include <stdint.h>

// Video service, interrupt 10h.
// Sets video mode AL (bit 7 set: keep text memory), which also resets the
// CRT controller, the cursor and, without bit 7, the screen.
constexpr uint16_t VideoSetMode = 0x0000;
// Sets the cursor to scan lines CH to CL; CH = 20h hides it.
constexpr uint16_t VideoSetCursorShape = 0x0100;
// Moves the cursor of page BH to row DH, column DL (from 0).
constexpr uint16_t VideoSetCursorPosition = 0x0200;
// Returns the cursor's scan lines in CX and its row and column in DH, DL.
constexpr uint16_t VideoReadCursor = 0x0300;
// Scrolls the window CH,CL (top left) to DH,DL (bottom right) up by AL
// rows, filling with blanks in attribute BH; AL = 0 blanks the whole window.
constexpr uint16_t VideoScrollUp = 0x0600;
// Returns the character (AL) and attribute (AH) under the cursor of page BH.
constexpr uint16_t VideoReadCell = 0x0800;
// Palette and attribute controller functions, by AL.
constexpr uint16_t VideoAttributeFunctions = 0x1000;
// With BL = 0, makes bit 7 of a text attribute a bright background (16
// background colours, no blink); with BL = 1, blink (the mode set's state).
constexpr uint16_t VideoSetBlink = VideoAttributeFunctions | 0x03;
// Returns in BH attribute controller palette register BL (00h-0Fh): the
// DAC entry that attribute colour BL shows.
constexpr uint16_t VideoReadPaletteRegister = VideoAttributeFunctions | 0x07;
// Returns the video mode in AL (bit 7 set: its mode set kept text memory),
// the columns in AH and the page in BH.
constexpr uint16_t VideoGetMode = 0x0F00;
// Character generator. AL = 30h (font information) returns the character
// height of the font on screen in CX and the text rows minus one in DL,
// and for BH = 0 the address of the interrupt 1Fh font in ES:BP; a BIOS
// without it changes none of them.
constexpr uint16_t VideoCharacterGenerator = 0x1100;
constexpr uint8_t FontInformation = 0x30;
// AL = 12h loads the ROM's 8x8 font into block BL and sets the text rows
// to fit the screen: 50 in mode 3, as MODE CON LINES=50 leaves it.
constexpr uint8_t LoadRomFont8x8 = 0x12;
// AL = 00h loads CX glyphs of BH lines from ES:BP into font block BL from
// code DX on, leaving the screen's rows as they are.
constexpr uint8_t LoadUserFont = 0x00;
// AL = 03h sets the character map select register to BL: which font
// blocks attribute bit 3 set (map A) and clear (map B) show.
constexpr uint8_t SelectCharacterMaps = 0x03;

// Keyboard service, interrupt 16h.
// Takes the next keystroke from the buffer, waiting for one; returns its
// scan code in AH and its character in AL.
constexpr uint16_t KeyboardReadKey = 0x0000;
// Reports in the zero flag whether a keystroke waits (clear: one does),
// without taking it.
constexpr uint16_t KeyboardCheckKey = 0x0100;
// The same two for an enhanced keyboard: they keep the E0h that marks a
// grey key in AL, where the two above give 00h.
constexpr uint16_t KeyboardReadEnhancedKey = 0x1000;
constexpr uint16_t KeyboardCheckEnhancedKey = 0x1100;

// System service, interrupt 15h.
// Waits CX:DX microseconds.
constexpr uint16_t SystemWait = 0x8600;
