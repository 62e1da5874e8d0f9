// The VGA's CRT controller as the viewer uses it: its ports and registers,
// named once, with one accessor set (read, write, read-modify-write) and
// the register procedures built on it.
#pragma once

#include <stdint.h>

// The index and data ports in the colour modes; with Miscellaneous Output
// bit 0 clear (the monochrome modes) the controller answers at 3B4h and
// 3B5h instead.
constexpr uint16_t CrtcIndexPort = 0x3D4;
constexpr uint16_t CrtcDataPort = 0x3D5;
constexpr uint16_t MonochromeCrtcIndexPort = 0x3B4;
constexpr uint16_t MonochromeCrtcDataPort = 0x3B5;

constexpr uint8_t CrtcOverflow = 0x07;
constexpr uint8_t CrtcMaximumScanLine = 0x09;
constexpr uint8_t CrtcCursorStart = 0x0A;
constexpr uint8_t CrtcCursorEnd = 0x0B;
constexpr uint8_t CrtcStartAddressHigh = 0x0C;
constexpr uint8_t CrtcStartAddressLow = 0x0D;
constexpr uint8_t CrtcCursorHigh = 0x0E;
constexpr uint8_t CrtcCursorLow = 0x0F;
constexpr uint8_t CrtcVerticalRetraceEnd = 0x11;
constexpr uint8_t CrtcVerticalDisplayEnd = 0x12;
constexpr uint8_t CrtcOffset = 0x13;
constexpr uint8_t CrtcLineCompare = 0x18;

// Overflow bit 4 holds Line Compare bit 8; Maximum Scan Line bit 6 holds bit 9.
constexpr uint8_t OverflowLineCompare8 = 0x10;
// Overflow bits 1 and 6 hold Vertical Display End bits 8 and 9.
constexpr uint8_t OverflowVerticalDisplayEnd8 = 0x02;
constexpr uint8_t OverflowVerticalDisplayEnd9 = 0x40;
// Vertical Retrace End bit 7: registers 0 to 7 are write-protected.
constexpr uint8_t CrtcProtectBit = 0x80;
constexpr uint8_t MaximumScanLineLineCompare9 = 0x40;
// Maximum Scan Line bits 0 to 4: the character height, minus one.
constexpr uint8_t MaximumScanLineHeight = 0x1F;

// Reads CRT controller register `index`; leaves the index port selecting it.
uint8_t CrtcRead(uint8_t index);

// Writes CRT controller register `index` whole (where registers 0 to 7 are
// write-protected, those take only what the VGA lets through); leaves the
// index port selecting it.
void CrtcWrite(uint8_t index, uint8_t value);

// Replaces the bits of register `index` selected by `mask` with those of
// `bits`, keeping every other bit as read: one read and one write.
void CrtcModify(uint8_t index, uint8_t mask, uint8_t bits);

// Points the start address at `address` (in words), low byte first. No
// retrace wait.
void SetDisplayStart(uint16_t address);

// Waits for the start of a vertical retrace, then sets the 10-bit Line
// Compare value: bit 9 into Maximum Scan Line bit 6, bits 0-7 into Line
// Compare, bit 8 into Overflow bit 4, so that no frame shows it half set.
void SetLineCompare(uint16_t value);
