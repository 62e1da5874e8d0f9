/*
 * Draws a document's cells as RGB pixels and settles what they are drawn with. PictureLookOf picks
 * the font, palette and cell width from a DocumentLook, using PaletteColours for the palette, and
 * its Font and Screen are what RenderDocument takes. RenderDocument cuts the grid into screens,
 * has RenderScreen draw each and joins the results. No state is kept between calls.
 */
#include "host/compiler/document_picture.h"

#include <algorithm>
#include <cstring>

#include "host/codepage/code_page.h"

namespace {

constexpr int ScreenRows = ScreenScanLines / GlyphHeight;  // 25 rows to a screen

}  // namespace

// The renderer draws one screen of 25 rows; the document is drawn one
// screen at a time, and the screens stacked.
std::vector<uint8_t> RenderDocument(const CellGrid& cells, const Font8x16& font, bool brightBackgrounds,
                                    const ScreenLook& look) {
    // 80 cells of 8 dots make 640 x 3 = 1920 bytes a line, and 9 dots make 2160; the copy below
    // relies on RenderScreen using the same width.
    const size_t lineBytes = static_cast<size_t>(ScreenColumns * look.CellWidth()) * 3;
    std::vector<uint8_t> rgb(static_cast<size_t>(cells.Rows()) * GlyphHeight * lineBytes);
    ScreenScan screen;
    for (int first = 0; first < cells.Rows(); first += ScreenRows) {
        for (int line = 0; line < ScreenScanLines; ++line) {
            ScanLineCells& scan = screen[line];
            const int row = first + line / GlyphHeight;
            scan.GlyphRow = static_cast<uint8_t>(line % GlyphHeight);
            scan.BrightBackgrounds = brightBackgrounds;
            for (int column = 0; column < ScreenColumns; ++column) {
                const Cell cell = cells.At(row, column);
                scan.Cells[column * 2] = cell.Character;
                scan.Cells[column * 2 + 1] = cell.Attribute;
            }
        }
        const std::vector<uint8_t> drawn = RenderScreen(screen, font, look);
        // The last screen may be partly used: of 30 rows the second screen contributes 5, and
        // copying all 25 would run past the end of `rgb`.
        const int rows = std::min(ScreenRows, cells.Rows() - first);
        std::memcpy(rgb.data() + static_cast<size_t>(first) * GlyphHeight * lineBytes, drawn.data(),
                    static_cast<size_t>(rows) * GlyphHeight * lineBytes);
    }
    return rgb;
}

std::array<uint32_t, 16> PaletteColours(const DocumentPalette& palette) {
    std::array<uint32_t, 16> colours{};
    for (size_t i = 0; i < palette.size(); ++i) {
        colours[i] = static_cast<uint32_t>(DacTo8Bits(palette[i].Red)) << 16 |
                     static_cast<uint32_t>(DacTo8Bits(palette[i].Green)) << 8 | DacTo8Bits(palette[i].Blue);
    }
    return colours;
}

PictureLook PictureLookOf(const DocumentLook& look, LetterSpacing spacing, const Font8x16* codePageFont) {
    PictureLook picture;
    auto copyGlyphs = [](const uint8_t* glyphs, Font8x16& font) {
        for (int code = 0; code < 256; ++code) std::memcpy(font.Glyphs[code].data(), glyphs + code * GlyphHeight, GlyphHeight);
    };
    // A font of another height or with fewer than 256 glyphs is passed over as if there were none.
    // With 256 to 511 glyphs the first 256 are used, and 512 fill the second map too.
    if (look.Font && look.Font->Height == GlyphHeight && look.Font->GlyphCount() >= LookFontGlyphs) {
        copyGlyphs(look.Font->Glyphs.data(), picture.Font);
        if (look.Font->GlyphCount() >= LookFontGlyphsTwoMaps) {
            picture.Screen.SecondMap.emplace();
            copyGlyphs(look.Font->Glyphs.data() + LookFontGlyphs * GlyphHeight, *picture.Screen.SecondMap);
        }
    } else if (codePageFont != nullptr) {
        picture.Font = *codePageFont;
    } else {
        const CodePageTable* table = FindCodePage(look.CodePage);
        // A code page without a table falls back to the font of page 437.
        copyGlyphs((table != nullptr ? table : FindCodePage(DefaultCodePage))->Font, picture.Font);
    }
    if (look.Palette) picture.Screen.Palette = PaletteColours(*look.Palette);
    // The caller's spacing wins over the document's, and when both are Unstated the cells are 8
    // dots wide.
    const LetterSpacing dots = spacing != LetterSpacing::Unstated ? spacing : look.Spacing;
    picture.Screen.NineDots = dots == LetterSpacing::NineDots;
    return picture;
}
