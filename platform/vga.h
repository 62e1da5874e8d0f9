// The VGA as the viewer uses it: its ports and CRT controller registers,
// named once, with one accessor set for the CRT controller, and the layout
// of text memory in mode 3.
#pragma once

#include <stdint.h>

// One text row in text memory: 80 cells, each a character byte followed by
// its attribute byte.
constexpr uint16_t RowBytes = 160;
// One whole screen of text memory in mode 3: 25 rows.
constexpr uint16_t FullPageBytes = 4000;

constexpr uint16_t CrtcIndexPort = 0x3D4;
constexpr uint16_t CrtcDataPort = 0x3D5;
constexpr uint16_t InputStatus1Port = 0x3DA;

constexpr uint8_t CrtcOverflow = 0x07;
constexpr uint8_t CrtcMaximumScanLine = 0x09;
constexpr uint8_t CrtcCursorStart = 0x0A;
constexpr uint8_t CrtcCursorEnd = 0x0B;
constexpr uint8_t CrtcStartAddressHigh = 0x0C;
constexpr uint8_t CrtcStartAddressLow = 0x0D;
constexpr uint8_t CrtcCursorHigh = 0x0E;
constexpr uint8_t CrtcCursorLow = 0x0F;
constexpr uint8_t CrtcVerticalRetraceEnd = 0x11;
constexpr uint8_t CrtcOffset = 0x13;
constexpr uint8_t CrtcLineCompare = 0x18;

// Input Status #1: set while the monitor is in vertical retrace.
constexpr uint8_t VerticalRetraceBit = 0x08;

// Overflow bit 4 holds Line Compare bit 8; Maximum Scan Line bit 6 holds bit 9.
constexpr uint8_t OverflowLineCompare8 = 0x10;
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

// Returns at the start of a vertical retrace: waits for the retrace bit to
// clear, then for it to be set. Called during a retrace, it waits for the
// next one, so it never waits longer than one frame and one retrace.
void WaitForRetrace();
