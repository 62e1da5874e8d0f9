// The BIOS data area (segment 0040h) of the simulated PC: the bytes the
// video BIOS keeps there, at the offsets a real BIOS keeps them, read and
// written by the simulated BIOS services as a real BIOS does.
#pragma once

#include <stdint.h>

#include <array>

constexpr uint16_t BdaVideoMode = 0x49;        // byte: the current mode
constexpr uint16_t BdaColumns = 0x4A;          // word: text columns
constexpr uint16_t BdaPageBytes = 0x4C;        // word: bytes of one page
constexpr uint16_t BdaPageStart = 0x4E;        // word: start of the active page
constexpr uint16_t BdaCrtcBase = 0x63;         // word: 3D4h colour, 3B4h monochrome
constexpr uint16_t BdaRowsMinusOne = 0x84;     // byte: text rows minus one
constexpr uint16_t BdaCharacterHeight = 0x85;  // word: scan lines of the font
constexpr uint16_t BdaVideoControl = 0x87;     // byte: bit 7 set by a mode set that kept memory

class BiosDataArea {
public:
    uint8_t Byte(uint16_t offset) const { return Bytes[offset]; }
    uint16_t Word(uint16_t offset) const {
        return static_cast<uint16_t>(Bytes[offset] | (Bytes[offset + 1] << 8));
    }
    void SetByte(uint16_t offset, uint8_t value) { Bytes[offset] = value; }
    void SetWord(uint16_t offset, uint16_t value) {
        Bytes[offset] = static_cast<uint8_t>(value);
        Bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    }

private:
    std::array<uint8_t, 0x100> Bytes{};
};
