// The BIOS video service, interrupt 10h, as the viewer calls it: one
// procedure a function (the function numbers are named in bios.h), each a
// single call through VideoBios.
#pragma once

#include <stdint.h>

// The mode number of 80 × 25 colour text.
constexpr uint8_t TextMode3 = 0x03;

// Function 00h: sets video mode `mode` (bit 7 set: keep text memory).
void SetVideoMode(uint8_t mode);

// Function 1112h: loads the ROM's 8x8 font and sets as many rows as fit
// the screen (50 in mode 3, as MODE CON LINES=50 leaves it).
void LoadFont8x8Rows();

// Function 0Fh: the video mode in the low byte (bit 7 set when its mode set
// kept text memory) and the text columns in the high byte.
uint16_t VideoModeAndColumns();

// Function 1130h, font information: the character height of the font on
// screen and the text rows minus one; both 0 from a BIOS without it.
void ReadFontInformation(uint16_t& height, uint8_t& lastRow);

// Function 08h: the character (low byte) and attribute (high byte) under
// the cursor of page 0.
uint16_t CellUnderCursor();

// Function 06h with no rows to scroll: blanks the window from (top, left)
// to (bottom, right), rows and columns from 0, in `attribute`.
void BlankWindow(uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);

// Function 02h: puts the cursor of page 0 at `row`, `column`, from 0.
void SetCursorPosition(uint8_t row, uint8_t column);

// Function 01h: hides the text cursor, or shows it with scan lines 12 to 13.
void SetCursorHidden(bool hidden);

// Function 1003h: makes bit 7 of a text attribute a bright background
// instead of blink, until the next mode set.
void SetBackgroundIntensity();
