/*
 * Checks a strip of pixels, one for each character of each scan line, against colours worked out
 * from a display snapshot. The snapshot gives the character, attribute and glyph row, the table's
 * font and palette turn these into a colour, and the first pixel that differs ends the comparison
 * with a message.
 */
#include "tests/dosbox/ninth_column.h"

#include <fstream>
#include <vector>

#include "host/picture/monitor_picture.h"
#include "host/picture/png_file.h"
#include "tests/dosbox/check_report.h"

namespace {

constexpr uint8_t LineDrawingFirst = 0xC0;
constexpr uint8_t LineDrawingLast = 0xDF;

}  // namespace

bool NinthColumnMatches(const std::string& path, const DisplaySnapshot& expected, const ScreenTable& table,
                        int lines, bool& present, std::string& error) {
    present = std::ifstream(path).good();
    if (!present) {
        return true;
    }
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!ReadPng(path, width, height, rgb, error)) {
        return false;
    }
    // The pixel index below counts on exactly this size; with another one it would pick the wrong
    // pixels or run past the end of `rgb`.
    if (width != ScreenColumns || height != ScreenScanLines) {
        error = path + ": a picture of " + std::to_string(width) + "x" + std::to_string(height) + ", not " +
                std::to_string(ScreenColumns) + "x" + std::to_string(ScreenScanLines);
        return false;
    }
    ScreenScan scan = ScanOf(expected);
    for (int y = 0; y < lines && y < ScreenScanLines; ++y) {
        for (int column = 0; column < ScreenColumns; ++column) {
            uint8_t character = scan[y].Cells[column * 2];
            uint8_t attribute = scan[y].Cells[column * 2 + 1];
            uint8_t row = scan[y].GlyphRow;
            bool eighth = row < GlyphHeight && (table.Font.Glyphs[character][row] & 1);
            bool lineDrawing = character >= LineDrawingFirst && character <= LineDrawingLast;
            // With bright backgrounds the whole upper nibble is the colour; otherwise its top bit,
            // which a VGA then uses for blinking, is masked off. Attribute 9Fh gives background 9
            // or 1.
            const int background = scan[y].BrightBackgrounds ? attribute >> 4 : (attribute >> 4) & 0x07;
            uint32_t wanted = table.Palette[lineDrawing && eighth ? attribute & 0x0F : background];
            const uint8_t* pixel = &rgb[(static_cast<size_t>(y) * ScreenColumns + column) * 3];
            uint32_t shown = (pixel[0] << 16) | (pixel[1] << 8) | pixel[2];
            if (shown != wanted) {
                error = "scan line " + std::to_string(y) + " text column " + std::to_string(column + 1) + " (" +
                        CellText(character, attribute) + "): the ninth dot is #" + Hex(shown, 6) +
                        ", a VGA draws #" + Hex(wanted, 6) + " there";
                return false;
            }
        }
    }
    return true;
}
