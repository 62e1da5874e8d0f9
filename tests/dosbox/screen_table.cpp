/*
 * Turns a capture of the calibration screen into a table of 16 colours and 256 glyphs, keeps that
 * table in a text file, and uses it to convert between cells and pixels. MeasureTable and
 * LoadTable each start from an empty table and end by working out which codes share a glyph, so
 * SameAs is derived and not stored. Render goes from cells to pixels and ReadRow goes back, with
 * ReadPlainText built on ReadRow. Cell positions assume a 640x400 picture, which LoadCapture
 * checks. The functions that can fail return false and describe the cause in `error`.
 */
#include "tests/dosbox/screen_table.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/dosbox/calibration_layout.h"

namespace {


// Rows and columns count from 0 in the code and from 1 in messages: CellName(0, 15) is "row 1
// column 16".
std::string CellName(int row, int column) {
    return "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1);
}

// Pads with zeros to at least `digits` places, so Hex(10, 2) is "0A". SaveTable needs the padding,
// because LoadTable accepts only two digits for a code and six for a colour.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Colour number of `rgb` in the palette, -1 if none.
int ColourOf(const ScreenTable& table, uint32_t rgb) {
    // The lowest number wins. MeasureTable refuses two equal colours, so in a measured table the
    // match is the only one.
    for (int i = 0; i < 16; ++i) {
        if (table.Palette[i] == rgb) {
            return i;
        }
    }
    return -1;
}

// Searches upwards from code 0 and stops at the first equal glyph, so all codes of one shape point
// at the same lowest code, and that code points at itself. SameGlyphGroups depends on this to find
// where a group starts. Every glyph must be filled in before the call.
void FindSameGlyphs(ScreenTable& table) {
    for (int code = 0; code < 256; ++code) {
        table.SameAs[code] = static_cast<uint8_t>(code);
        for (int lower = 0; lower < code; ++lower) {
            if (table.Font.Glyphs[lower] == table.Font.Glyphs[code]) {
                table.SameAs[code] = static_cast<uint8_t>(lower);
                break;
            }
        }
    }
}

}  // namespace

// The result has the 0xRRGGBB form of the palette entries, so the two compare directly. In a
// picture 640 wide, pixel (1, 1) starts at byte (640 + 1) * 3 = 1923. The caller must keep x and y
// inside the picture.
uint32_t PixelAt(const Picture& picture, int x, int y) {
    const uint8_t* p = &picture.Rgb[(static_cast<size_t>(y) * picture.Width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
}

// The size is only known once the PNG is decoded, so `picture` can already hold an image of the
// wrong size when this returns false.
bool LoadCapture(const std::string& path, Picture& picture, std::string& error) {
    std::string why;
    if (!ReadPng(path, picture.Width, picture.Height, picture.Rgb, why)) {
        error = why;
        return false;
    }
    // Cells are found by multiplying row and column by the glyph size, so in a scaled picture
    // every such position would be off.
    if (picture.Width != ScreenWidth || picture.Height != ScreenHeight) {
        error = path + ": a picture of " + std::to_string(picture.Width) + "x" + std::to_string(picture.Height) +
                ", not 640x400 (is DOSBox set to scaler=none and aspect=false?)";
        return false;
    }
    return true;
}

bool MeasureTable(const Picture& capture, const std::string& dosboxVersion, ScreenTable& table,
                  std::string& error) {
    const std::string where = "calibration capture: ";
    // Takes the cell's top left pixel as its colour and compares every pixel of the cell with it.
    // `colour` is set even when the result is false.
    auto uniform = [&](int row, int column, uint32_t& colour) {
        colour = PixelAt(capture, column * GlyphWidth, row * GlyphHeight);
        for (int y = 0; y < GlyphHeight; ++y) {
            for (int x = 0; x < GlyphWidth; ++x) {
                if (PixelAt(capture, column * GlyphWidth + x, row * GlyphHeight + y) != colour) {
                    return false;
                }
            }
        }
        return true;
    };
    // Clears whatever the caller's table held. After a failure further down the table is only
    // partly filled.
    table = ScreenTable{};
    table.DosboxVersion = dosboxVersion;
    for (int colour = 0; colour < 16; ++colour) {
        if (!uniform(SwatchRow, colour, table.Palette[colour])) {
            error = where + "the swatch of colour " + std::to_string(colour) + " at " +
                    CellName(SwatchRow, colour) + " is not one colour; is this CALIBRAT.EXE's screen?";
            return false;
        }
        // Comparing with the lower numbers alone still covers each pair once. ColourOf needs
        // distinct colours to turn a pixel into one colour number.
        for (int other = 0; other < colour; ++other) {
            if (table.Palette[other] == table.Palette[colour]) {
                error = where + "colours " + std::to_string(other) + " and " + std::to_string(colour) +
                        " are both #" + Hex(table.Palette[colour], 6) + ", so cells could not be read back";
                return false;
            }
        }
    }
    // Only colours 0 to 7 are checked as backgrounds. The order inside the condition matters:
    // uniform() has to store `background` before it is compared with the palette.
    for (int colour = 0; colour < 8; ++colour) {
        uint32_t background;
        int column = BackgroundSwatchColumn + colour;
        if (!uniform(SwatchRow, column, background) || background != table.Palette[colour]) {
            error = where + "the background swatch of colour " + std::to_string(colour) + " at " +
                    CellName(SwatchRow, column) + " is not the colour of its foreground swatch";
            return false;
        }
    }
    uint32_t on = table.Palette[GlyphForeground];
    uint32_t off = table.Palette[GlyphBackground];
    // The glyph cells run left to right and then down, GlyphsPerRow to a line, in code order.
    for (int code = 0; code < 256; ++code) {
        int row = GlyphFirstRow + code / GlyphsPerRow;
        int column = code % GlyphsPerRow;
        for (int y = 0; y < GlyphHeight; ++y) {
            uint8_t bits = 0;
            for (int x = 0; x < GlyphWidth; ++x) {
                uint32_t pixel = PixelAt(capture, column * GlyphWidth + x, row * GlyphHeight + y);
                if (pixel != on && pixel != off) {
                    error = where + "the glyph of code " + Hex(code, 2) + "h at " + CellName(row, column) +
                            " has a pixel of #" + Hex(pixel, 6) + ", neither its foreground nor its background";
                    return false;
                }
                // Shifting left puts the leftmost pixel in bit 7: a row with only its first pixel
                // lit becomes 80h. Render tests the bits in the same order with 0x80 >> x.
                bits = static_cast<uint8_t>((bits << 1) | (pixel == on ? 1 : 0));
            }
            table.Font.Glyphs[code][y] = bits;
        }
    }
    // The palette was read on the assumption that these two glyphs are a full and an empty cell.
    // That can only be confirmed here, once the glyphs have been measured with that palette.
    for (int y = 0; y < GlyphHeight; ++y) {
        if (table.Font.Glyphs[SolidGlyph][y] != 0xFF || table.Font.Glyphs[' '][y] != 0) {
            error = where + "code DBh is not a solid block or code 20h is not blank, so the swatches mean nothing";
            return false;
        }
    }
    FindSameGlyphs(table);
    return true;
}

// The lines go to a ".part" file beside the target, and a write error noticed at the end of them
// returns before the rename, leaving the file at `path` as it was.
bool SaveTable(const std::string& path, const ScreenTable& table, std::string& error) {
    std::string temporary = path + ".part";
    {
        // The stream lives in its own block so that it is closed before the file is renamed.
        std::ofstream out(temporary);
        out << "# DOSBox's text-mode glyphs (8x16, one hex byte per glyph row, top first) and\n"
               "# palette, measured by the end-to-end suite from CALIBRAT.EXE's screen.\n";
        out << "dosbox " << table.DosboxVersion << "\n";
        for (int colour = 0; colour < 16; ++colour) {
            out << "colour " << colour << " " << Hex(table.Palette[colour], 6) << "\n";
        }
        for (int code = 0; code < 256; ++code) {
            // The 16 rows follow each other without spaces, 32 digits in all: code DBh gives
            // "glyph DB " and then 32 times F.
            out << "glyph " << Hex(code, 2) << " ";
            for (uint8_t bits : table.Font.Glyphs[code]) {
                out << Hex(bits, 2);
            }
            out << "\n";
        }
        if (!out) {
            error = temporary + ": could not be written";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": could not be put in place";
        return false;
    }
    return true;
}

// Entries may come in any order, and a repeated one replaces the earlier value. The two sets
// collect the numbers seen, so a repeated entry cannot make up for a missing one in the final
// count.
bool LoadTable(const std::string& path, ScreenTable& table, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    table = ScreenTable{};
    std::set<int> colours, glyphs;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = path + ":" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string kind;
        // Blank lines and lines starting with # are skipped but still counted, so the line numbers
        // in messages match the file.
        if (!(words >> kind) || kind[0] == '#') {
            continue;
        }
        if (kind == "dosbox") {
            // Takes the rest of the line, so a version containing spaces is kept whole.
            std::getline(words >> std::ws, table.DosboxVersion);
        } else if (kind == "colour") {
            int colour;
            std::string rgb;
            // Testing the length and the digits first means that stoul below gets exactly six hex
            // digits, with no sign or prefix, and cannot throw.
            if (!(words >> colour >> rgb) || colour < 0 || colour > 15 || rgb.size() != 6 ||
                rgb.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
                error = where + "expected \"colour N RRGGBB\" with N from 0 to 15";
                return false;
            }
            table.Palette[colour] = static_cast<uint32_t>(std::stoul(rgb, nullptr, 16));
            colours.insert(colour);
        } else if (kind == "glyph") {
            std::string code, rows;
            // 32 digits are two for each of the 16 glyph rows.
            if (!(words >> code >> rows) || code.size() != 2 || rows.size() != 32 ||
                (code + rows).find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
                error = where + "expected \"glyph XX\" and 32 hex digits";
                return false;
            }
            int value = std::stoi(code, nullptr, 16);
            for (int y = 0; y < GlyphHeight; ++y) {
                // Row y is the digit pair at y * 2: row 3 is made of digits 6 and 7, counted from
                // 0.
                table.Font.Glyphs[value][y] = static_cast<uint8_t>(std::stoi(rows.substr(y * 2, 2), nullptr, 16));
            }
            glyphs.insert(value);
        } else {
            error = where + "unknown entry \"" + kind + "\"";
            return false;
        }
    }
    if (table.DosboxVersion.empty() || colours.size() != 16 || glyphs.size() != 256) {
        error = path + ": incomplete: it needs a dosbox line, 16 colours and 256 glyphs (has " +
                std::to_string(colours.size()) + " colours and " + std::to_string(glyphs.size()) + " glyphs)";
        return false;
    }
    FindSameGlyphs(table);
    return true;
}

// Measures the capture afresh and compares the result, so a capture of some other screen fails
// with MeasureTable's message. The version is copied from `table` and so plays no part in the
// comparison.
bool CalibrationMatches(const Picture& capture, const ScreenTable& table, std::string& error) {
    ScreenTable measured;
    if (!MeasureTable(capture, table.DosboxVersion, measured, error)) {
        return false;
    }
    for (int colour = 0; colour < 16; ++colour) {
        if (measured.Palette[colour] != table.Palette[colour]) {
            error = "colour " + std::to_string(colour) + " is #" + Hex(measured.Palette[colour], 6) +
                    " in the capture and #" + Hex(table.Palette[colour], 6) + " in the table";
            return false;
        }
    }
    for (int code = 0; code < 256; ++code) {
        if (measured.Font.Glyphs[code] != table.Font.Glyphs[code]) {
            error = "the glyph of code " + Hex(code, 2) + "h differs between the capture and the table";
            return false;
        }
    }
    return true;
}

std::string SameGlyphGroups(const ScreenTable& table) {
    std::string out;
    for (int code = 0; code < 256; ++code) {
        // A code that points at a lower one was already listed in that code's group. Members are
        // therefore searched for only above `code`.
        if (table.SameAs[code] != code) {
            continue;
        }
        std::string group = Hex(code, 2);
        int members = 1;
        for (int other = code + 1; other < 256; ++other) {
            if (table.SameAs[other] == code) {
                group += " " + Hex(other, 2);
                ++members;
            }
        }
        // A glyph that no other code shares is not listed; if no glyph is shared at all, the
        // result is "none".
        if (members > 1) {
            out += (out.empty() ? "" : "; ") + group;
        }
    }
    return out.empty() ? "none" : out;
}

// `out` simply runs on from byte to byte, which works because the loops go in picture order: scan
// line, column, pixel, then red, green and blue.
Picture Render(const ScreenScan& scan, const ScreenTable& table) {
    Picture picture;
    picture.Rgb.resize(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
    size_t out = 0;
    for (int line = 0; line < ScreenScanLines; ++line) {
        for (int column = 0; column < ScreenColumns; ++column) {
            uint8_t character = scan[line].Cells[column * 2];
            uint8_t attribute = scan[line].Cells[column * 2 + 1];
            // A scan line past the glyph's 16 rows has no font data and shows only background.
            // ReadRow applies the same rule.
            uint8_t bits = scan[line].GlyphRow < GlyphHeight ? table.Font.Glyphs[character][scan[line].GlyphRow] : 0;
            uint32_t foreground = table.Palette[attribute & 0x0F];
            // With BrightBackgrounds all four upper bits choose the background, otherwise bit 7 is
            // left out: attribute 9Eh has background 9 in the first case and 1 in the second.
            uint32_t background = table.Palette[scan[line].BrightBackgrounds ? attribute >> 4 : (attribute >> 4) & 0x07];
            for (int x = 0; x < GlyphWidth; ++x) {
                uint32_t colour = (bits & (0x80 >> x)) ? foreground : background;
                picture.Rgb[out++] = static_cast<uint8_t>(colour >> 16);
                picture.Rgb[out++] = static_cast<uint8_t>(colour >> 8);
                picture.Rgb[out++] = static_cast<uint8_t>(colour);
            }
        }
    }
    return picture;
}

// Works on each cell in two passes: the first collects the colours that occur, the second looks
// for a glyph that explains them. A cell that fails either pass keeps its default, with Known
// false.
std::array<ReadCell, ScreenColumns> ReadRow(const Picture& picture, const ScreenTable& table, int firstLine,
                                            const std::vector<uint8_t>& glyphRows) {
    std::array<ReadCell, ScreenColumns> cells{};
    for (int column = 0; column < ScreenColumns; ++column) {
        ReadCell& cell = cells[column];
        std::vector<int> seen;
        bool foreign = false;
        for (size_t i = 0; i < glyphRows.size(); ++i) {
            for (int x = 0; x < GlyphWidth; ++x) {
                int colour = ColourOf(table, PixelAt(picture, column * GlyphWidth + x, firstLine + static_cast<int>(i)));
                if (colour < 0) {
                    foreign = true;
                } else if (std::find(seen.begin(), seen.end(), colour) == seen.end()) {
                    seen.push_back(colour);
                }
            }
        }
        // A cell has at most a foreground and a background, so a third colour, or one outside the
        // palette, rules it out. `seen` is empty when `glyphRows` is.
        if (foreign || seen.empty() || seen.size() > 2) {
            continue;
        }
        if (seen.size() == 1) {
            // One colour could be a blank on that background or a solid block in that foreground,
            // and the pixels cannot tell which. It is reported as a space with the colour in the
            // upper four bits: colour 4 gives attribute 40h.
            cell.Known = true;
            cell.Solid = true;
            cell.Character = ' ';
            cell.Attribute = static_cast<uint8_t>(seen[0] << 4);
            continue;
        }
        // Either colour may be the foreground, so both ways are tried, except with a background
        // above 7. For colours 1 and 14 only foreground 14 on background 1 is left, which gives
        // attribute 1Eh. If both are below 8, the colour met first is tried as foreground first.
        for (int assignment = 0; assignment < 2 && !cell.Known; ++assignment) {
            int foreground = seen[assignment], background = seen[1 - assignment];
            if (background > 7) {
                continue;
            }
            uint32_t on = table.Palette[foreground];
            for (int code = 0; code < 256 && !cell.Known; ++code) {
                bool fits = true;
                // Only the rows in `glyphRows` are compared, so with part of a glyph several codes
                // may fit; the upward search then keeps the lowest.
                for (size_t i = 0; i < glyphRows.size() && fits; ++i) {
                    uint8_t bits = 0;
                    for (int x = 0; x < GlyphWidth; ++x) {
                        uint32_t pixel = PixelAt(picture, column * GlyphWidth + x, firstLine + static_cast<int>(i));
                        bits = static_cast<uint8_t>((bits << 1) | (pixel == on ? 1 : 0));
                    }
                    uint8_t glyphRow = glyphRows[i];
                    fits = bits == (glyphRow < GlyphHeight ? table.Font.Glyphs[code][glyphRow] : 0);
                }
                if (fits) {
                    cell.Known = true;
                    cell.Character = static_cast<uint8_t>(code);
                    cell.Attribute = static_cast<uint8_t>((background << 4) | foreground);
                }
            }
        }
    }
    return cells;
}

PlainScreen ReadPlainText(const Picture& picture, const ScreenTable& table) {
    // Leaves out the bottom 4 of the 16 glyph rows, where the cursor is looked for.
    constexpr int CursorFreeRows = 12;
    std::vector<uint8_t> wholeRows, upperRows;
    for (int i = 0; i < GlyphHeight; ++i) {
        wholeRows.push_back(static_cast<uint8_t>(i));
        if (i < CursorFreeRows) {
            upperRows.push_back(static_cast<uint8_t>(i));
        }
    }
    PlainScreen screen;
    for (int row = 0; row < 25; ++row) {
        std::array<ReadCell, ScreenColumns> cells = ReadRow(picture, table, row * GlyphHeight, wholeRows);
        std::array<ReadCell, ScreenColumns> upper = ReadRow(picture, table, row * GlyphHeight, upperRows);
        std::string text;
        for (int column = 0; column < ScreenColumns; ++column) {
            ReadCell cell = cells[column];
            // The cell fits no glyph as a whole but does without its bottom rows, so something
            // covers those rows: that is taken as the cursor. If several cells qualify, the last
            // one is reported.
            if (!cell.Known && upper[column].Known) {
                cell = upper[column];
                screen.CursorRow = row + 1;
                screen.CursorColumn = column + 1;
            }
            if (!cell.Known) {
                // Cells that could not be read become "?", so each cell adds one character and
                // columns stay aligned.
                text += '?';
            } else if (cell.Solid || cell.Character < 0x20 || cell.Character == 0xFF) {
                // Codes below 20h and FFh come out as spaces too, not as "?".
                text += ' ';
            } else {
                text += cell.Character < 0x7F ? static_cast<char>(cell.Character) : '?';
            }
        }
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        // An entirely blank row is added as an empty string, so the index in Rows stays the screen
        // row.
        screen.Rows.push_back(text);
    }
    return screen;
}

// Both inputs are indexed as 640x400 whatever their Width and Height say, so they must hold that
// many pixels. The result is 1920 pixels wide.
Picture SideBySide(const Picture& expected, const Picture& actual) {
    Picture out;
    out.Width = ScreenWidth * 3;
    out.Height = ScreenHeight;
    out.Rgb.resize(static_cast<size_t>(out.Width) * out.Height * 3);
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            size_t from = (static_cast<size_t>(y) * ScreenWidth + x) * 3;
            // `row` counts pixels while `from` counts bytes. The three panels start at row, row +
            // 640 and row + 1280.
            size_t row = static_cast<size_t>(y) * out.Width;
            bool same = true;
            for (int k = 0; k < 3; ++k) {
                out.Rgb[(row + x) * 3 + k] = expected.Rgb[from + k];
                out.Rgb[(row + ScreenWidth + x) * 3 + k] = actual.Rgb[from + k];
                same = same && expected.Rgb[from + k] == actual.Rgb[from + k];
            }
            // Needs a second loop, because `same` is settled only after all three channels have
            // been compared. Dividing by 4 leaves at most 63 per channel, so the full red of a
            // difference stands out.
            for (int k = 0; k < 3; ++k) {
                out.Rgb[(row + 2 * ScreenWidth + x) * 3 + k] =
                    same ? static_cast<uint8_t>(actual.Rgb[from + k] / 4) : (k == 0 ? 255 : 0);
            }
        }
    }
    return out;
}
