/*
 * Copies each scan line's cells out of a display snapshot's text memory, then has them rendered
 * with a font and saved as a PNG.
 */
#include "host/picture/monitor_picture.h"

#include "host/picture/png_file.h"
#include "platform/sim/monitor.h"

ScreenScan ScanOf(const DisplaySnapshot& display) {
    ScanLineMap map = MapScanLines(display.Crtc);
    ScreenScan scan{};
    for (int line = 0; line < ScreenScanLines; ++line) {
        for (int i = 0; i < ScreenColumns * 2; ++i) {
            // The offset wraps at TextMemoryBytes, so a row running past the end continues from
            // the start.
            scan[line].Cells[i] = display.Text[(map[line].RowOffset + i) % TextMemoryBytes];
        }
        scan[line].GlyphRow = map[line].GlyphRow;
        scan[line].BrightBackgrounds = !display.Blinks();
    }
    return scan;
}

bool WriteScreenPng(const DisplaySnapshot& display, const std::string& path, std::string& error) {
    static Font8x16 font;
    static bool loaded = false;
    // A failed load leaves the flag clear, so the next call tries again.
    if (!loaded) {
        if (!LoadDefaultFont(font, error)) {
            return false;
        }
        loaded = true;
    }
    return WritePng(path, ScreenWidth, ScreenHeight, RenderScreen(ScanOf(display), font), error);
}
