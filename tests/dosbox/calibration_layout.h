// Where the calibration program (calibration_screen.cpp) draws what, shared
// with the host tool that measures its capture. Rows and columns count from 0.
#pragma once

#include <stdint.h>

constexpr int CalibrationTitleRow = 0;
// Codes 00h-FFh, 64 a row from column 0, white on black.
constexpr int GlyphFirstRow = 2;
constexpr int GlyphsPerRow = 64;
constexpr uint8_t GlyphAttribute = 0x0F;
constexpr uint8_t GlyphForeground = 0x0F;
constexpr uint8_t GlyphBackground = 0x00;
// Colours 0-15 as solid blocks in columns 0-15, backgrounds 0-7 as blanks
// in columns 16-23.
constexpr int SwatchRow = 7;
constexpr uint8_t SolidGlyph = 0xDB;
constexpr int BackgroundSwatchColumn = 16;
// Each byte read from port 60h that differs from the one before, as two
// hex digits and a space, 26 a row.
constexpr int PortLogRow = 10;
constexpr int PortLogRows = 6;
constexpr int PortBytesPerRow = 26;
// Each BIOS keystroke (interrupt 16h function 10h) as four hex digits and a
// space, 16 a row.
constexpr int BiosLogRow = 18;
constexpr int BiosLogRows = 4;
constexpr int BiosKeysPerRow = 16;
// How often interrupt 1Bh (the BIOS's Ctrl-Break) was called, as four hex
// digits after the label, from column 0.
constexpr int BreakCallsRow = 23;
constexpr int BreakCallsColumn = 22;
