/*
 * Turns differences between a captured DOSBox picture and the simulated PC's display into report
 * text. CompareScreens draws the expected display with the same ScreenTable, compares raw RGB
 * bytes line by line, and only on a mismatch goes back over the runs of scan lines to name the
 * cells. Layout words the same scan line map without any picture. The small formatters serve both,
 * and failures go through Report.Fail, which marks the whole run as failed.
 */
#include "tests/dosbox/check_report.h"

#include <algorithm>
#include <cstdio>

#include "platform/sim/monitor.h"

namespace {

constexpr int MaxCellsListed = 30;
constexpr int ViewRows = 23;

std::string ReadText(const ReadCell& cell) {
    if (!cell.Known) {
        return "pixels no glyph and colour pair explains";
    }
    // A cell of one colour has no glyph shape to recognise, so only the colour, held in the
    // attribute's high four bits, is named.
    if (cell.Solid) {
        return "one colour only, colour " + std::to_string(cell.Attribute >> 4);
    }
    return CellText(cell.Character, cell.Attribute);
}

// Expects ascending line numbers and joins neighbours: 3, 4, 5, 9 becomes "3-5, 9". An empty list
// gives an empty string.
std::string LineRanges(const std::vector<int>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size();) {
        size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) {
            ++j;
        }
        out += (out.empty() ? "" : ", ") + std::to_string(lines[i]) +
               (j > i ? "-" + std::to_string(lines[j]) : std::string());
        i = j + 1;
    }
    return out;
}

}  // namespace

// `digits` is a minimum width: Hex(0xA0, 4) gives "00A0", but a larger value keeps its extra
// digits.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string CellText(uint8_t character, uint8_t attribute) {
    // The space and codes from 7Fh up get no quoted character, only their hexadecimal code.
    std::string shown = character > 0x20 && character < 0x7F ? std::string("'") + static_cast<char>(character) + "' "
                                                              : std::string();
    return shown + Hex(character, 2) + "h in " + Hex(attribute, 2) + "h";
}

Picture RenderDisplay(const DisplaySnapshot& display, const ScreenTable& table) {
    return Render(ScanOf(display), table);
}

bool SavePicture(const std::string& path, const Picture& picture, Report& report) {
    std::string error;
    if (!WritePng(path, picture.Width, picture.Height, picture.Rgb, error)) {
        report.Fail("could not save " + path + ": " + error);
        return false;
    }
    return true;
}

bool CompareScreens(Report& report, const std::string& label, const DisplaySnapshot& expected,
                    const Picture& actual, const ScreenTable& table, const std::string& diffPath, int lines) {
    Picture wanted = RenderDisplay(expected, table);
    std::vector<int> differing;
    for (int y = 0; y < lines; ++y) {
        // Three bytes per pixel, no padding between lines. Both pictures must hold at least
        // `lines` full lines of ScreenWidth pixels.
        size_t from = static_cast<size_t>(y) * ScreenWidth * 3;
        if (!std::equal(wanted.Rgb.begin() + from, wanted.Rgb.begin() + from + ScreenWidth * 3,
                        actual.Rgb.begin() + from)) {
            differing.push_back(y);
        }
    }
    if (differing.empty()) {
        return true;
    }
    report.Fail(label + ": DOSBox's screen differs from the simulated PC's on scan lines " + LineRanges(differing));
    ScanLineMap map = MapScanLines(expected.Crtc);
    int listed = 0, total = 0;
    for (const ScanLineRun& run : ScanLineRuns(map, lines)) {
        const int line = run.First;
        const int end = run.Last;
        // The glyph row of each line goes along, so a run that shows only part of a text row is
        // read against those glyph rows.
        std::vector<uint8_t> glyphRows;
        for (int y = line; y <= end; ++y) {
            glyphRows.push_back(map[y].GlyphRow);
        }
        std::array<ReadCell, ScreenColumns> shown = ReadRow(actual, table, line, glyphRows);
        // The run's first line supplies the text memory offset for the whole run.
        int offset = map[line].RowOffset;
        for (int column = 0; column < ScreenColumns; ++column) {
            bool same = true;
            for (int y = line; y <= end && same; ++y) {
                // First byte of this cell's strip on line y; one differing strip is enough to
                // count the cell.
                size_t at = (static_cast<size_t>(y) * ScreenWidth + column * GlyphWidth) * 3;
                same = std::equal(wanted.Rgb.begin() + at, wanted.Rgb.begin() + at + GlyphWidth * 3,
                                  actual.Rgb.begin() + at);
            }
            if (same) {
                continue;
            }
            ++total;
            if (listed++ < MaxCellsListed) {
                // The offset's low 12 bits give the row within its 4096-byte page, at 160 bytes a
                // row: 10A0h leaves A0h, which is 160, so row 2. Rows and columns are counted from
                // 1.
                report.Note("scan lines " + std::to_string(line) + "-" + std::to_string(end) + " (text memory " +
                            Hex(offset, 4) + "h row " + std::to_string((offset % 0x1000) / 160 + 1) + ") column " +
                            std::to_string(column + 1) + ": expected " +
                            CellText(CharacterAt(expected, offset, column + 1), AttributeAt(expected, offset, column + 1)) +
                            ", DOSBox shows " + ReadText(shown[column]));
            }
        }
    }
    if (total > MaxCellsListed) {
        report.Note("... and " + std::to_string(total - MaxCellsListed) + " more cells");
    }
    Picture both = SideBySide(wanted, actual);
    // The note naming the picture appears only if it was saved; otherwise SavePicture has already
    // reported the failure.
    if (SavePicture(diffPath, both, report)) {
        report.Note("simulated PC | DOSBox | differences in red: " + diffPath);
    }
    return false;
}

std::string Layout(const DisplaySnapshot& display) {
    ScanLineMap map = MapScanLines(display.Crtc);
    struct Band {
        int First, Last, Page, Row, FirstGlyph, LastGlyph;
    };
    std::vector<Band> bands;
    for (int line = 0; line < ScreenScanLines; ++line) {
        int page = map[line].RowOffset & 0xF000, row = (map[line].RowOffset & 0x0FFF) / 160 + 1;
        // A band grows only while page and row stay the same and the glyph row advances by one. A
        // text row shown again from glyph row 0 therefore starts a new band.
        if (!bands.empty() && bands.back().Page == page && bands.back().Row == row &&
            map[line].GlyphRow == bands.back().LastGlyph + 1) {
            bands.back().Last = line;
            bands.back().LastGlyph = map[line].GlyphRow;
        } else {
            bands.push_back({line, line, page, row, map[line].GlyphRow, map[line].GlyphRow});
        }
    }
    std::string out;
    for (size_t i = 0; i < bands.size();) {
        bool whole = bands[i].FirstGlyph == 0 && bands[i].LastGlyph == GlyphHeight - 1;
        size_t j = i;
        // Only whole rows that follow each other on one page are merged. A partial band leaves j
        // at i and is printed alone with its glyph rows.
        while (whole && j + 1 < bands.size() && bands[j + 1].Page == bands[i].Page &&
               bands[j + 1].Row == bands[j].Row + 1 && bands[j + 1].FirstGlyph == 0 &&
               bands[j + 1].LastGlyph == GlyphHeight - 1) {
            ++j;
        }
        std::string lines = std::to_string(bands[i].First) +
                            (bands[j].Last > bands[i].First ? "-" + std::to_string(bands[j].Last) : "");
        std::string rows = j > i ? "rows " + std::to_string(bands[i].Row) + "-" + std::to_string(bands[j].Row)
                                 : "row " + std::to_string(bands[i].Row);
        std::string glyphs = whole ? ""
                                   : bands[i].FirstGlyph == bands[i].LastGlyph
                                         ? " glyph row " + std::to_string(bands[i].FirstGlyph)
                                         : " glyph rows " + std::to_string(bands[i].FirstGlyph) + "-" +
                                               std::to_string(bands[i].LastGlyph);
        out += (out.empty() ? "" : "; ") + lines + ": page " + Hex(bands[i].Page, 4) + "h " + rows + glyphs;
        i = j + 1;
    }
    return out;
}

// `view` counts the rows above, so 0 gives "document rows 1-23".
std::string DocumentRows(int view) {
    return "document rows " + std::to_string(view + 1) + "-" + std::to_string(view + ViewRows);
}
