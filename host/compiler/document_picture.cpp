/*
 * Draws a document of any length through a renderer that knows only a fixed screen: cells are
 * spread over its scan lines, and the pixels it returns are copied to their place in one tall
 * image.
 */
#include "host/compiler/document_picture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int ScreenRows = ScreenScanLines / GlyphHeight;  // 25 rows to a screen

}  // namespace

// The renderer draws one screen of 25 rows; the document is drawn one
// screen at a time, and the screens stacked.
std::vector<uint8_t> RenderDocument(const CellGrid& cells, const Font8x16& font, bool brightBackgrounds) {
    const size_t lineBytes = static_cast<size_t>(ScreenWidth) * 3;
    // Three bytes a pixel: a 30-row document takes 30 * 16 lines of 1920 bytes, 921,600 in all.
    std::vector<uint8_t> rgb(static_cast<size_t>(cells.Rows()) * GlyphHeight * lineBytes);
    ScreenScan screen;
    for (int first = 0; first < cells.Rows(); first += ScreenRows) {
        for (int line = 0; line < ScreenScanLines; ++line) {
            ScanLineCells& scan = screen[line];
            // On the last screen this can pass the document's end: with 30 rows it reaches 49, so
            // At must accept such rows.
            const int row = first + line / GlyphHeight;
            scan.GlyphRow = static_cast<uint8_t>(line % GlyphHeight);
            scan.BrightBackgrounds = brightBackgrounds;
            for (int column = 0; column < ScreenColumns; ++column) {
                const Cell cell = cells.At(row, column);
                scan.Cells[column * 2] = cell.Character;
                scan.Cells[column * 2 + 1] = cell.Attribute;
            }
        }
        const std::vector<uint8_t> drawn = RenderScreen(screen, font);
        // Copies only rows the document has, 5 of the second screen's 25 when there are 30; a full
        // copy would overrun the image.
        const int rows = std::min(ScreenRows, cells.Rows() - first);
        std::memcpy(rgb.data() + static_cast<size_t>(first) * GlyphHeight * lineBytes, drawn.data(),
                    static_cast<size_t>(rows) * GlyphHeight * lineBytes);
    }
    return rgb;
}
