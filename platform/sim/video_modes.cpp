#include "platform/sim/video_modes.h"

namespace {

// The CRT controller of a VGA after the BIOS has set the mode: 40-column
// text (modes 0 and 1), 80-column colour text (2 and 3), monochrome text
// (7, which differs from 3 in the underline row only). All have 400 scan
// lines, 9-dot characters of 16 lines and registers 0 to 7 protected.
constexpr std::array<uint8_t, CrtcRegisterCount> Crtc40Columns = {
    0x2D, 0x27, 0x28, 0x90, 0x2B, 0xA0, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr std::array<uint8_t, CrtcRegisterCount> Crtc80Columns = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr std::array<uint8_t, CrtcRegisterCount> CrtcMonochrome = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x0F, 0x96, 0xB9, 0xA3, 0xFF};

constexpr uint8_t ColourMiscOutput = 0x67;
constexpr uint8_t MonochromeMiscOutput = 0x66;

const TextMode Modes[] = {
    {0x00, 40, 25, 16, 0x0800, ColourMiscOutput, TextWindow::Colour, Crtc40Columns},
    {0x01, 40, 25, 16, 0x0800, ColourMiscOutput, TextWindow::Colour, Crtc40Columns},
    {0x02, 80, 25, 16, 0x1000, ColourMiscOutput, TextWindow::Colour, Crtc80Columns},
    {0x03, 80, 25, 16, 0x1000, ColourMiscOutput, TextWindow::Colour, Crtc80Columns},
    {0x07, 80, 25, 16, 0x1000, MonochromeMiscOutput, TextWindow::Monochrome, CrtcMonochrome},
};

constexpr uint8_t FontLoadSetsScreenBit = 0x10;

}  // namespace

const TextMode* FindTextMode(uint8_t mode) {
    for (const TextMode& m : Modes) {
        if (m.Mode == (mode & 0x7F)) {
            return &m;
        }
    }
    return nullptr;
}

uint8_t RomFontHeight(uint8_t function) {
    switch (function & ~FontLoadSetsScreenBit) {
    case 0x01:
        return 14;
    case 0x02:
        return 8;
    case 0x04:
        return 16;
    default:
        return 0;
    }
}

bool FontLoadSetsScreen(uint8_t function) {
    return (function & FontLoadSetsScreenBit) != 0;
}
