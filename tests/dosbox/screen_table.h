// DOSBox's text-mode glyphs and palette as measured from a capture of the
// calibration program's screen, and what the suite does with them: draw a
// screen of the simulated PC as DOSBox would draw it, and read the cells of
// a DOSBox picture back for messages.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "host/picture/monitor_picture.h"
#include "host/picture/png_file.h"
#include "host/picture/screen_picture.h"
#include "platform/sim/monitor.h"

struct Picture {
    int Width = ScreenWidth;
    int Height = ScreenHeight;
    std::vector<uint8_t> Rgb;  // Width * Height * 3, rows from the top
};

struct ScreenTable {
    std::string DosboxVersion;
    std::array<uint32_t, 16> Palette{};  // 0xRRGGBB by colour number
    Font8x16 Font{};
    // For each code the lowest code whose glyph looks the same.
    std::array<uint8_t, 256> SameAs{};
};

// Reads a 640x400 PNG capture. False, with `error` naming the file and the
// fault, otherwise.
bool LoadCapture(const std::string& path, Picture& picture, std::string& error);

// Measures the table from a capture of the calibration screen
// (calibration_layout.h). False, with `error` saying which cell of the
// capture is not what the calibration program draws there.
bool MeasureTable(const Picture& capture, const std::string& dosboxVersion, ScreenTable& table,
                  std::string& error);

bool SaveTable(const std::string& path, const ScreenTable& table, std::string& error);
// False, with `error` giving the file and line, for a damaged table file.
bool LoadTable(const std::string& path, ScreenTable& table, std::string& error);

// True when `capture` shows the calibration screen as `table` draws it;
// otherwise `error` names the first cell that differs.
bool CalibrationMatches(const Picture& capture, const ScreenTable& table, std::string& error);

// The groups of codes whose glyphs look the same, as "00 20 FF; ..." for
// the report.
std::string SameGlyphGroups(const ScreenTable& table);

// Draws `scan` with the table's glyphs and palette: attribute bits 0-3 the
// foreground, bits 4-6 the background (blinking cells in their visible phase).
Picture Render(const ScreenScan& scan, const ScreenTable& table);

// The cells of one text row of `picture` read back: the scan lines
// [firstLine, firstLine + glyphRows.size()) show glyph rows `glyphRows` of
// one text row. Each cell is the character (the lowest of the codes whose
// glyph rows fit) and the attribute; `known` is false for a cell whose
// pixels no glyph and colour pair of the table explain.
struct ReadCell {
    uint8_t Character = 0;
    uint8_t Attribute = 0;
    bool Known = false;
    bool Solid = false;  // one colour only: a blank or a solid block
};
std::array<ReadCell, ScreenColumns> ReadRow(const Picture& picture, const ScreenTable& table, int firstLine,
                                            const std::vector<uint8_t>& glyphRows);

// The 25 rows of a plain mode 3 screen (display start 0, no split) read
// back as text: characters 20h-7Eh as they are, blanks as spaces, others as
// "?", trailing blanks dropped; and the cursor, found as a cell whose
// glyph only fits with its bottom four scan lines left out. Used for the
// shell's screens, which the simulated PC does not show.
struct PlainScreen {
    std::vector<std::string> Rows;
    int CursorRow = 0;  // from 1; 0 when no cursor is seen
    int CursorColumn = 0;
};
PlainScreen ReadPlainText(const Picture& picture, const ScreenTable& table);

// Side by side: the expected picture, DOSBox's, and DOSBox's dimmed with
// every differing pixel in red.
Picture SideBySide(const Picture& expected, const Picture& actual);

uint32_t PixelAt(const Picture& picture, int x, int y);
