/*
 * Paints the scan lines through one write pointer that never skips a byte, so the nested loops
 * must visit lines, cells and pixels in picture order and together write exactly the 768000 bytes
 * allocated.
 */
#include "host/picture/screen_picture.h"

const std::array<uint32_t, 16> VgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::vector<uint8_t> RenderScreen(const ScreenScan& screen, const Font8x16& font) {
    std::vector<uint8_t> rgb(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
    uint8_t* pixel = rgb.data();
    for (const ScanLineCells& line : screen) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const uint8_t character = line.Cells[column * 2];
            const uint8_t attribute = line.Cells[column * 2 + 1];
            const uint32_t foreground = VgaPalette[attribute & 0x0F];
            // Without bright backgrounds bit 7 is masked off: 9Ch gives background 1, not 9.
            const uint32_t background = VgaPalette[line.BrightBackgrounds ? attribute >> 4 : (attribute >> 4) & 0x07];
            const uint8_t bits =
                line.GlyphRow < GlyphHeight ? font.Glyphs[character][line.GlyphRow] : 0;
            for (int x = 0; x < GlyphWidth; ++x) {
                // Bit 7 of the glyph row is the leftmost pixel, so 80h moves right as x grows.
                const uint32_t colour = (bits & (0x80 >> x)) != 0 ? foreground : background;
                *pixel++ = static_cast<uint8_t>(colour >> 16);
                *pixel++ = static_cast<uint8_t>(colour >> 8);
                *pixel++ = static_cast<uint8_t>(colour);
            }
        }
    }
    return rgb;
}
