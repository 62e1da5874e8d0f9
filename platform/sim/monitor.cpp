/*
 * Turns CRT controller registers and text memory into what a viewer would see, line by line.
 * MapScanLines gives each scan line a text memory offset and a glyph row, and ScanLineRuns joins
 * neighbouring lines that continue the same row. WholeRowOffset works from the same map, while the
 * cell readers take the offsets found there and count columns from 1. DescribeScreen chains these
 * steps into a text dump of one snapshot.
 */
#include "platform/sim/monitor.h"

#include <cstdio>

#include "platform/crtc.h"
#include "platform/vga.h"

ScanLineMap MapScanLines(const std::array<uint8_t, CrtcRegisterCount>& crtc) {
    // The start address counts cells of two bytes, character then attribute, so a start of 2000 is
    // byte 4000.
    int start = DisplayStartOf(crtc) * 2;
    int lineCompare = LineCompareOf(crtc);
    int glyphHeight = (crtc[CrtcMaximumScanLine] & MaximumScanLineHeight) + 1;
    int rowBytes = crtc[CrtcOffset] * 4;  // the Offset register holds words per row / 2
    ScanLineMap map{};
    for (int line = 0; line < DisplayedLines; ++line) {
        bool below = line > lineCompare;
        int relative = below ? line - lineCompare - 1 : line;
        int base = below ? 0 : start;
        int offset = (base + (relative / glyphHeight) * rowBytes) % static_cast<int>(TextMemoryBytes);
        map[line] = {static_cast<uint16_t>(offset), static_cast<uint8_t>(relative % glyphHeight), below};
    }
    return map;
}

std::vector<ScanLineRun> ScanLineRuns(const ScanLineMap& map, int lines) {
    std::vector<ScanLineRun> runs;
    for (int line = 0; line < lines;) {
        int end = line;
        // Both tests are needed: the offset alone would join two showings of one row that meet at
        // the split, where the glyph row starts again. Testing end + 1 against lines first keeps
        // the index inside the map.
        while (end + 1 < lines && map[end + 1].RowOffset == map[line].RowOffset &&
               map[end + 1].GlyphRow == map[end].GlyphRow + 1) {
            ++end;
        }
        runs.push_back({line, end});
        line = end + 1;
    }
    return runs;
}

// The frames must be in time order, as Advance records them, since the last match wins. The result
// points into the caller's vector and is valid only while that vector is unchanged.
const DisplaySnapshot* FrameShownAt(const std::vector<DisplaySnapshot>& frames, int64_t ns) {
    const DisplaySnapshot* found = nullptr;
    for (const DisplaySnapshot& frame : frames) {
        if (frame.TimeNs <= ns) {
            found = &frame;
        }
    }
    return found;
}

int WholeRowOffset(const ScanLineMap& map, int row) {
    int first = (row - 1) * 16;
    for (int i = 0; i < 16; ++i) {
        if (map[first + i].RowOffset != map[first].RowOffset || map[first + i].GlyphRow != i) {
            return -1;
        }
    }
    return map[first].RowOffset;
}

uint8_t CharacterAt(const DisplaySnapshot& display, int rowOffset, int column) {
    return display.Text[(rowOffset + (column - 1) * 2) % TextMemoryBytes];
}

uint8_t AttributeAt(const DisplaySnapshot& display, int rowOffset, int column) {
    return display.Text[(rowOffset + (column - 1) * 2 + 1) % TextMemoryBytes];
}

std::string RowText(const DisplaySnapshot& display, int rowOffset) {
    std::string text;
    for (int column = 1; column <= 80; ++column) {
        uint8_t c = CharacterAt(display, rowOffset, column);
        text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    }
    return text;
}

std::string DescribeScreen(const DisplaySnapshot& display) {
    ScanLineMap map = MapScanLines(display.Crtc);
    std::string out;
    for (const ScanLineRun& run : ScanLineRuns(map)) {
        int offset = map[run.First].RowOffset;
        char head[96];
        // The top hex digit of the offset is printed as the page and the rest gives the row: with
        // 160-byte rows, 10A0h becomes page 1000, row 2.
        std::snprintf(head, sizeof head, "scan %03d-%03d page %04X row %2d glyphs %2d-%2d |", run.First, run.Last,
                      offset & 0xF000, (offset & 0x0FFF) / RowBytes + 1, map[run.First].GlyphRow,
                      map[run.Last].GlyphRow);
        out += head + RowText(display, offset) + "|\n";
        std::string attributes(48, ' ');
        for (int column = 1; column <= 80; ++column) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", AttributeAt(display, offset, column));
            attributes += hex;
        }
        out += attributes + "\n";
    }
    return out;
}
