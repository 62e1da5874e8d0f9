/*
 * Turns a display snapshot into what RenderScreen draws from, namely cells per scan line, glyphs
 * and colours, and writes the result as a PNG.
 */
#include "host/picture/monitor_picture.h"

#include <algorithm>

#include "host/picture/png_file.h"
#include "platform/sim/monitor.h"

ScreenScan ScanOf(const DisplaySnapshot& display) {
    ScanLineMap map = MapScanLines(display.Crtc);
    ScreenScan scan{};
    for (int line = 0; line < ScreenScanLines; ++line) {
        for (int i = 0; i < ScreenColumns * 2; ++i) {
            // The offset wraps, so a row that runs past the end of text memory goes on from its
            // start.
            scan[line].Cells[i] = display.Text[(map[line].RowOffset + i) % TextMemoryBytes];
        }
        scan[line].GlyphRow = map[line].GlyphRow;
        scan[line].BrightBackgrounds = !display.Blinks();
    }
    return scan;
}

Font8x16 FontOfBlock(const DisplaySnapshot& display, int block) {
    Font8x16 font;
    for (int code = 0; code < 256; ++code) {
        // Glyphs lie GlyphBytes apart in font memory; just the first 16 rows are copied.
        const uint8_t* glyph = (*display.Fonts)[block].data() + code * GlyphBytes;
        std::copy(glyph, glyph + GlyphHeight, font.Glyphs[code].begin());
    }
    return font;
}

ScreenLook LookOf(const DisplaySnapshot& display) {
    ScreenLook look;
    for (int colour = 0; colour < 16; ++colour) {
        const DacEntry& entry = display.Colours[colour];
        look.Palette[colour] = static_cast<uint32_t>(DacTo8Bits(entry[0])) << 16 |
                               static_cast<uint32_t>(DacTo8Bits(entry[1])) << 8 | DacTo8Bits(entry[2]);
    }
    // Equal maps leave SecondMap empty, so attribute bit 3 still brightens the foreground.
    if (display.MapA != display.MapB) look.SecondMap = FontOfBlock(display, display.MapA);
    return look;
}

bool WriteScreenPng(const DisplaySnapshot& display, const std::string& path, std::string& error) {
    const ScreenLook look = LookOf(display);
    // NineDots is still false here, which keeps the rows at the ScreenWidth given to WritePng.
    return WritePng(path, ScreenWidth, ScreenHeight,
                    RenderScreen(ScanOf(display), FontOfBlock(display, display.MapB), look), error);
}
