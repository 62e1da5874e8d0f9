#include "host/picture/screen_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t PixelAt(const std::vector<uint8_t>& rgb, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * ScreenWidth + x) * 3;
    return uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
}

// Glyph 41h has a different pattern on each row: row r lights pixel r % 8
// and, from row 8 on, pixel 7 as well. Every other glyph is empty.
Font8x16 RowPatternFont() {
    Font8x16 font{};
    for (int row = 0; row < GlyphHeight; ++row) {
        font.Glyphs[0x41][row] = static_cast<uint8_t>((0x80 >> (row % 8)) | (row >= 8 ? 0x01 : 0));
    }
    return font;
}

struct AttributeCase {
    const char* Name;
    uint8_t Attribute;
    uint32_t Foreground;
    uint32_t Background;
};

void PrintTo(const AttributeCase& c, std::ostream* out) { *out << c.Name; }

class RenderAttribute : public testing::TestWithParam<AttributeCase> {};

TEST_P(RenderAttribute, PaintsGlyphPixelsInForegroundAndTheRestInBackground) {
    const AttributeCase& c = GetParam();
    ScreenScan screen{};
    // Scan line 123 shows glyph row 2 (pixel 2 lit) of an A at column 37.
    const int line = 123;
    const int column = 37;
    screen[line].GlyphRow = 2;
    screen[line].Cells[column * 2] = 0x41;
    screen[line].Cells[column * 2 + 1] = c.Attribute;

    const std::vector<uint8_t> rgb = RenderScreen(screen, RowPatternFont());
    ASSERT_EQ(rgb.size(), size_t{640 * 400 * 3});
    for (int x = 0; x < GlyphWidth; ++x) {
        EXPECT_EQ(PixelAt(rgb, column * 8 + x, line), x == 2 ? c.Foreground : c.Background)
            << "pixel " << x;
    }
    // The neighbouring cells and scan lines hold 00h on black.
    EXPECT_EQ(PixelAt(rgb, column * 8 - 1, line), 0x000000u);
    EXPECT_EQ(PixelAt(rgb, column * 8 + 8, line), 0x000000u);
    EXPECT_EQ(PixelAt(rgb, column * 8 + 2, line - 1), 0x000000u);
    EXPECT_EQ(PixelAt(rgb, column * 8 + 2, line + 1), 0x000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, RenderAttribute,
    testing::Values(AttributeCase{"YellowOnBlue", 0x1E, 0xFFFF55, 0x0000AA},
                    AttributeCase{"BrownOnBlack", 0x06, 0xAA5500, 0x000000},
                    AttributeCase{"BlackOnGrey", 0x70, 0x000000, 0xAAAAAA},
                    AttributeCase{"BlinkingLightRedOnBlue", 0x9C, 0xFF5555, 0x0000AA},
                    AttributeCase{"BlinkingWhiteOnCyan", 0xBF, 0xFFFFFF, 0x00AAAA},
                    AttributeCase{"DarkGreyOnMagenta", 0x58, 0x555555, 0xAA00AA}),
    [](const testing::TestParamInfo<AttributeCase>& info) {
        return std::string(info.param.Name);
    });

TEST(RenderScreen, EachScanLineDrawsItsOwnCellsAndGlyphRow) {
    // The same A in column 0 of every scan line, white on black, with the
    // glyph row counting down from 15 so that no line matches its position;
    // rows past the glyph show background only.
    ScreenScan screen{};
    for (int line = 0; line < ScreenScanLines; ++line) {
        screen[line].Cells[0] = 0x41;
        screen[line].Cells[1] = 0x0F;
        screen[line].GlyphRow = static_cast<uint8_t>(15 - line % 20);
    }
    const std::vector<uint8_t> rgb = RenderScreen(screen, RowPatternFont());
    for (int line = 0; line < ScreenScanLines; ++line) {
        const int row = 15 - line % 20;
        for (int x = 0; x < GlyphWidth; ++x) {
            const bool lit = row >= 0 && (x == row % 8 || (row >= 8 && x == 7));
            ASSERT_EQ(PixelAt(rgb, x, line), lit ? 0xFFFFFFu : 0x000000u)
                << "scan line " << line << " glyph row " << row << " pixel " << x;
        }
    }
}

}  // namespace
