/*
 * Paints the screen into one RGB buffer, by scan line, then column, then dot, with a pointer that
 * moves on three bytes a pixel. A cell's attribute picks two palette colours and, with a second
 * map, the font; the glyph's bits then choose between the two colours.
 */
#include "host/picture/screen_picture.h"

const std::array<uint32_t, 16> VgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The top two bits are repeated at the low end, so the range is filled: 3Fh gives FCh | 03h = FFh.
uint8_t DacTo8Bits(uint8_t value) { return static_cast<uint8_t>((value & 0x3F) << 2 | (value & 0x3F) >> 4); }

std::vector<uint8_t> RenderScreen(const ScreenScan& screen, const Font8x16& font, const ScreenLook& look) {
    const int cellWidth = look.CellWidth();
    std::vector<uint8_t> rgb(static_cast<size_t>(ScreenColumns * cellWidth) * ScreenHeight * 3);
    uint8_t* pixel = rgb.data();
    // With two character maps, colour plane 3 is off: colours 8-15 show as 0-7.
    const uint8_t planes = look.SecondMap ? 0x07 : 0x0F;
    for (const ScanLineCells& line : screen) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const uint8_t character = line.Cells[column * 2];
            const uint8_t attribute = line.Cells[column * 2 + 1];
            const uint32_t foreground = look.Palette[attribute & 0x0F & planes];
            // Attribute 9Ch gives background 1 while bit 7 means blink, but 9 with bright
            // backgrounds.
            const uint32_t background =
                look.Palette[(line.BrightBackgrounds ? attribute >> 4 : (attribute >> 4) & 0x07) & planes];
            const Font8x16& map = look.SecondMap && (attribute & 0x08) != 0 ? *look.SecondMap : font;
            const uint8_t glyphBits = line.GlyphRow < GlyphHeight ? map.Glyphs[character][line.GlyphRow] : 0;
            // The ninth dot: bit 0 repeated for the line-drawing codes.
            const unsigned bits = glyphBits << 1 | (character >= 0xC0 && character <= 0xDF ? glyphBits & 1 : 0);
            // The glyph byte now sits in bits 8-1: x = 0 tests its bit 7, and x = 8, reached with
            // nine dots, tests the added bit 0.
            for (int x = 0; x < cellWidth; ++x) {
                const uint32_t colour = (bits & (0x100 >> x)) != 0 ? foreground : background;
                *pixel++ = static_cast<uint8_t>(colour >> 16);
                *pixel++ = static_cast<uint8_t>(colour >> 8);
                *pixel++ = static_cast<uint8_t>(colour);
            }
        }
    }
    return rgb;
}
