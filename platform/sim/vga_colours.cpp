/*
 * Models how a text colour becomes red, green and blue: ColourOf goes from the attribute colour
 * through a palette register to a DAC entry, and the port methods change both tables. Port 3C0h
 * takes index and data in turn and the DAC counts three components per entry, so the order of port
 * accesses matters.
 */
#include "platform/sim/vga_colours.h"

#include "platform/vga_look.h"

namespace {

constexpr uint8_t IndexBits = 0x1F;

// Mode 3's palette registers: the colours of the EGA in the 64 first DAC
// entries, brown (6) from entry 14h.
constexpr uint8_t Mode3Palette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace

void ColourPathModel::Reset() {
    Registers.fill(0);
    for (int i = 0; i < 16; ++i) Registers[i] = Mode3Palette[i];
    Registers[AttributeColourPlaneEnable] = 0x0F;
    Registers[AttributeHorizontalPanning] = 0x08;
    Registers[AttributeColourSelect] = 0x00;
    // Entry bits 5-0 are r g b R G B: each of red, green, blue is 2Ah for
    // its capital bit and 15h for its small one.
    for (int entry = 0; entry < 64; ++entry) {
        // Entry 14h is 010100b: red has its capital bit (2Ah), green its small one (15h) and blue
        // neither, which gives brown.
        for (int component = 0; component < 3; ++component) {
            const int major = entry >> (2 - component) & 1;
            const int minor = entry >> (5 - component) & 1;
            Entries[entry][component] = static_cast<uint8_t>(major * 0x2A + minor * 0x15);
        }
    }
    for (int entry = 64; entry < 256; ++entry) Entries[entry] = DacEntry{};
    AttributeIndex = 0;
    AttributeDataTurn = false;
    WriteComponent = ReadComponent = 0;
}

const DacEntry& ColourPathModel::ColourOf(uint8_t colour) const {
    const uint8_t planes = colour & Registers[AttributeColourPlaneEnable] & 0x0F;
    // Colour Select bits 2-3 become entry bits 6-7, above the six palette bits: palette value 14h
    // with Colour Select 04h shows entry 54h.
    return Entries[(Registers[planes] & 0x3F) | (Registers[AttributeColourSelect] & 0x0C) << 4];
}

bool ColourPathModel::PortIn(uint16_t port, uint8_t& value) {
    if (port == AttributeIndexPort) {
        value = AttributeIndex;
    } else if (port == AttributeReadPort) {
        // The remainder keeps the index inside the array: index 15h reads register 0, while a
        // write there is dropped.
        value = Registers[(AttributeIndex & IndexBits) % Registers.size()];
    } else if (port == DacDataPort) {
        value = Entries[ReadIndex][ReadComponent];
        if (++ReadComponent == 3) {
            ReadComponent = 0;
            ++ReadIndex;
        }
    } else if (port == DacWriteIndexPort) {
        value = WriteIndex;
    } else {
        return false;
    }
    return true;
}

bool ColourPathModel::PortOut(uint16_t port, uint8_t value) {
    if (port == AttributeIndexPort) {
        if (!AttributeDataTurn) {
            AttributeIndex = value;
        } else if ((AttributeIndex & IndexBits) < Registers.size()) {
            Registers[AttributeIndex & IndexBits] = value;
        }
        // The turn passes even when the data was dropped for its index; otherwise later writes
        // would swap index and data.
        AttributeDataTurn = !AttributeDataTurn;
    } else if (port == DacWriteIndexPort) {
        WriteIndex = value;
        WriteComponent = 0;
    } else if (port == DacReadIndexPort) {
        ReadIndex = value;
        ReadComponent = 0;
    } else if (port == DacDataPort) {
        Pending[WriteComponent] = value & 0x3F;
        if (++WriteComponent == 3) {
            // The entry changes only when its third component arrives, so no half-written colour
            // shows; a new write index drops an unfinished one. After entry 255 the 8-bit index
            // wraps to 0.
            Entries[WriteIndex++] = Pending;
            WriteComponent = 0;
        }
    } else {
        return false;
    }
    return true;
}
