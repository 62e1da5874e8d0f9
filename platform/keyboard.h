// The keyboard as the viewer reads it: the controller's data port and the
// scan codes of the keys the viewer acts on (set 1 make codes; the break
// code of a key is its make code + 80h).
#pragma once

#include <stdint.h>

constexpr uint16_t KeyboardDataPort = 0x60;

constexpr uint8_t ScanEsc = 0x01;
constexpr uint8_t ScanHome = 0x47;
constexpr uint8_t ScanUp = 0x48;
constexpr uint8_t ScanPgUp = 0x49;
constexpr uint8_t ScanEnd = 0x4F;
constexpr uint8_t ScanDown = 0x50;
constexpr uint8_t ScanPgDn = 0x51;
constexpr uint8_t BreakBit = 0x80;
