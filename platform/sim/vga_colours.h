// The simulated VGA's colour path in text mode: the attribute
// controller's palette registers (which DAC entry each of the 16 attribute
// colours shows), its colour plane enable and horizontal panning
// registers, reached through port 3C0h (index and data by turns, the turn
// reset by a read of Input Status #1) and 3C1h; and the DAC's 256 entries
// of 6-bit red, green and blue, through ports 3C7h-3C9h. A mode set gives
// both the BIOS's values for mode 3.
#pragma once

#include <stdint.h>

#include <array>

// Red, green and blue, 0 to 63 each.
using DacEntry = std::array<uint8_t, 3>;

class ColourPathModel {
public:
    ColourPathModel() { Reset(); }

    // What the BIOS mode set leaves: the EGA-compatible palette registers
    // and DAC entries of mode 3, all planes on, the ninth dot panned as 9-dot
    // cells need.
    void Reset();

    // A read of `port`: true, with `value`, for the ports of the colour path.
    bool PortIn(uint16_t port, uint8_t& value);
    bool PortOut(uint16_t port, uint8_t value);
    // A read of Input Status #1: the next write to 3C0h is an index.
    void ResetAttributeTurn() { AttributeDataTurn = false; }

    // Attribute controller register `index` (00h-14h). Mode control (10h)
    // and its blink bit are the board's own (AttributeMode()).
    uint8_t Attribute(uint8_t index) const { return Registers[index % Registers.size()]; }
    void SetAttribute(uint8_t index, uint8_t value) { Registers[index % Registers.size()] = value; }
    const DacEntry& Dac(uint8_t entry) const { return Entries[entry]; }

    // The DAC entry that attribute colour `colour` (0-15) shows now.
    const DacEntry& ColourOf(uint8_t colour) const;

private:
    std::array<uint8_t, 0x15> Registers{};
    std::array<DacEntry, 256> Entries{};
    uint8_t AttributeIndex = 0;
    bool AttributeDataTurn = false;
    uint8_t WriteIndex = 0;
    uint8_t ReadIndex = 0;
    uint8_t WriteComponent = 0;
    uint8_t ReadComponent = 0;
    DacEntry Pending{};
};
