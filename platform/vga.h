// The VGA as the viewer uses it, beside the CRT controller (crtc.h): the
// layout of text memory in mode 3, the general registers (Miscellaneous
// Output and Input Status #1), named once, and the retrace wait.
#pragma once

#include <stdint.h>

// One text row in text memory: 80 cells, each a character byte followed by
// its attribute byte.
constexpr uint8_t RowCells = 80;
constexpr uint16_t RowBytes = RowCells * 2;
// One whole screen of text memory in mode 3: 25 rows.
constexpr uint16_t FullPageBytes = 4000;

// Miscellaneous Output, written and read at two ports; its bit 0 puts the
// CRT controller and Input Status #1 at the colour ports (3Dxh) or the
// monochrome ones (3Bxh).
constexpr uint16_t MiscOutputWritePort = 0x3C2;
constexpr uint16_t MiscOutputReadPort = 0x3CC;
constexpr uint16_t InputStatus1Port = 0x3DA;
constexpr uint16_t MonochromeInputStatus1Port = 0x3BA;

// Input Status #1: bit 3 set while the monitor is in vertical retrace,
// bit 0 while the display is off (blanking, either direction).
constexpr uint8_t VerticalRetraceBit = 0x08;
constexpr uint8_t InputStatusDisplayOff = 0x01;

// Returns at the start of a vertical retrace: waits for the retrace bit to
// clear, then for it to be set. Called during a retrace, it waits for the
// next one, so it never waits longer than one frame and one retrace.
void WaitForRetrace();
