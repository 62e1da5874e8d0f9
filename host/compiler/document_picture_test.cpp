/*
 * Checks the stacked picture by single pixels in a document longer than a screen, then compares a
 * document of exactly one screen with the renderer's direct output. The font's half-filled 'A'
 * shows foreground above and background below within one cell.
 */
#include "host/compiler/document_picture.h"

#include <gtest/gtest.h>

namespace {

// A font in which only 'A' has pixels: its top half, every one.
Font8x16 HalfBlockFont() {
    Font8x16 font{};
    for (int row = 0; row < 8; ++row) font.Glyphs['A'][row] = 0xFF;
    return font;
}

uint32_t Pixel(const std::vector<uint8_t>& rgb, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * ScreenWidth + x) * 3;
    return static_cast<uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
}

TEST(DocumentPicture, DrawsEveryRowOfADocumentLongerThanAScreen) {
    CellGrid cells(80);
    cells.Set(0, 0, Cell{'A', 0x07});
    cells.Set(27, 3, Cell{'A', 0x1C});
    // The highest row set, 29, is what makes the document 30 rows tall.
    cells.Set(29, 79, Cell{'A', 0xCE});
    const std::vector<uint8_t> rgb = RenderDocument(cells, HalfBlockFont());
    ASSERT_EQ(rgb.size(), static_cast<size_t>(640) * 30 * 16 * 3);

    EXPECT_EQ(Pixel(rgb, 0, 0), 0xAAAAAAu);
    EXPECT_EQ(Pixel(rgb, 7, 15), 0x000000u);
    EXPECT_EQ(Pixel(rgb, 3 * 8, 27 * 16), 0xFF5555u) << "bright red glyph, second screen";
    EXPECT_EQ(Pixel(rgb, 3 * 8 + 7, 27 * 16 + 8), 0x0000AAu) << "on blue";
    EXPECT_EQ(Pixel(rgb, 4 * 8, 27 * 16), 0x000000u) << "the next cell is blank";
    EXPECT_EQ(Pixel(rgb, 639, 29 * 16 + 7), 0xFFFF55u) << "last row, last column";
    // Attribute CEh has background bits 4, red, once bit 7 is set aside.
    EXPECT_EQ(Pixel(rgb, 639, 29 * 16 + 15), 0xAA0000u) << "bit 7 drawn in its dark background";
}

TEST(DocumentPicture, AScreenfulIsTheRenderersOwnScreen) {
    CellGrid cells(80);
    // Zeroed, so its bright-background flags match RenderDocument's default.
    ScreenScan screen{};
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            // The attribute runs from 0 to 24 + 79 = 103, so bit 7 stays clear.
            const Cell cell{static_cast<uint8_t>(column % 3 == 0 ? 'A' : ' '), static_cast<uint8_t>(row + column)};
            cells.Set(row, column, cell);
            for (int line = 0; line < 16; ++line) {
                screen[row * 16 + line].Cells[column * 2] = cell.Character;
                screen[row * 16 + line].Cells[column * 2 + 1] = cell.Attribute;
                screen[row * 16 + line].GlyphRow = static_cast<uint8_t>(line);
            }
        }
    }
    EXPECT_EQ(RenderDocument(cells, HalfBlockFont()), RenderScreen(screen, HalfBlockFont()));
}

}  // namespace
