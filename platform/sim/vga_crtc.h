// The simulated VGA's CRT controller: an index register and the register
// file it selects, with the write protection of registers 0 to 7.
#pragma once

#include <stdint.h>

#include <array>

#include "platform/sim/video_modes.h"

using CrtcRegisterFile = std::array<uint8_t, CrtcRegisterCount>;

// The 10-bit Line Compare value the registers `crtc` hold: bits 0-7 in Line
// Compare, bit 8 in Overflow bit 4, bit 9 in Maximum Scan Line bit 6.
uint16_t LineCompareOf(const CrtcRegisterFile& crtc);

// The display start address, in words, the registers `crtc` hold.
uint16_t DisplayStartOf(const CrtcRegisterFile& crtc);

// The scan lines displayed, from Vertical Display End and its two bits in
// Overflow.
int DisplayedLinesOf(const CrtcRegisterFile& crtc);

class CrtcModel {
public:
    uint8_t Index() const { return IndexValue; }
    void SelectIndex(uint8_t index) { IndexValue = index; }
    // The selected register; FFh (the bus floating) for an index past the
    // register file.
    uint8_t ReadData() const;
    // Writes the selected register as the protection lets it: while
    // Vertical Retrace End bit 7 is set, registers 0 to 7 keep their value
    // but for Overflow bit 4 (Line Compare bit 8). False for an index past
    // the register file, where the write goes nowhere.
    bool WriteData(uint8_t value);

    const CrtcRegisterFile& Registers() const { return File; }
    uint8_t Register(uint8_t index) const { return File[index]; }
    // What the BIOS programs directly: a whole mode's registers (index 0),
    // or one register, unprotected.
    void Program(const CrtcRegisterFile& registers);
    void SetRegister(uint8_t index, uint8_t value) { File[index] = value; }

private:
    uint8_t IndexValue = 0;
    CrtcRegisterFile File{};
};
