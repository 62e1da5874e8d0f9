// The text modes of the simulated VGA BIOS: what its mode set programs into
// the adapter and what it keeps in the BIOS data area, and its ROM fonts.
#pragma once

#include <stdint.h>

#include <array>

constexpr int CrtcRegisterCount = 0x19;

// Miscellaneous Output bit 0: the CRT controller and Input Status #1 answer
// at 3D4h/3D5h/3DAh when set, at 3B4h/3B5h/3BAh when clear.
constexpr uint8_t MiscOutputColourPorts = 0x01;

// Where text memory appears to the processor (the Graphics Controller's
// memory map select): the colour window at segment B800h or the monochrome
// one at B000h, 32 KiB each.
enum class TextWindow { Colour, Monochrome };

struct TextMode {
    uint8_t Mode;
    uint8_t Columns;
    uint8_t Rows;
    uint8_t CharacterHeight;  // scan lines of the font, and of each text row
    uint16_t PageBytes;       // one page of text memory, as the BIOS counts it
    uint8_t MiscOutput;
    TextWindow Window;
    std::array<uint8_t, CrtcRegisterCount> Crtc;
};

// The text mode `mode` (bit 7, keep memory, ignored) sets up, or null for a
// mode that is not one of the text modes 0, 1, 2, 3 and 7.
const TextMode* FindTextMode(uint8_t mode);

// The ROM font a font load of interrupt 10h function 11h names in AL
// (01h/11h 8 x 14, 02h/12h 8 x 8, 04h/14h 8 x 16): its height, 0 for any
// other AL. Only the 1xh forms set the screen up for the font.
uint8_t RomFontHeight(uint8_t function);
bool FontLoadSetsScreen(uint8_t function);
