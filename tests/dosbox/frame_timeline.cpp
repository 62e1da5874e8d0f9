#include "tests/dosbox/frame_timeline.h"

#include <algorithm>

#include "platform/vga.h"

namespace {

constexpr int Lines = ScreenScanLines;
constexpr size_t LineBytes = ScreenWidth * 3;
// The status page never covers more than the bottom hundred scan lines.
constexpr int LowestStatusStart = 300;
constexpr int ViewRows = 23;

uint64_t Fnv(const uint8_t* bytes, size_t count, uint64_t hash = 1469598103934665603ull) {
    for (size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

std::vector<uint64_t> CellHashes(const std::vector<uint8_t>& rgb) {
    std::vector<uint64_t> cells(static_cast<size_t>(Lines) * ScreenColumns);
    for (int y = 0; y < Lines; ++y) {
        for (int column = 0; column < ScreenColumns; ++column) {
            cells[y * ScreenColumns + column] = Fnv(&rgb[y * LineBytes + column * GlyphWidth * 3], GlyphWidth * 3);
        }
    }
    return cells;
}

std::vector<uint64_t> LineHashes(const std::vector<uint8_t>& rgb) {
    std::vector<uint64_t> lines(Lines);
    for (int y = 0; y < Lines; ++y) {
        lines[y] = Fnv(&rgb[y * LineBytes], LineBytes);
    }
    return lines;
}

void RemoveSplit(DisplaySnapshot& display) {
    display.Crtc[CrtcLineCompare] = 0xFF;
    display.Crtc[CrtcOverflow] |= OverflowLineCompare8;
    display.Crtc[CrtcMaximumScanLine] |= MaximumScanLineLineCompare9;
}

std::string Rows(int view) {
    return "rows " + std::to_string(view + 1) + "-" + std::to_string(view + ViewRows);
}

}  // namespace

uint64_t PictureHash(const std::vector<uint8_t>& rgb) {
    return Fnv(rgb.data(), rgb.size());
}

FrameClassifier::FrameClassifier(const std::vector<DisplaySnapshot>& views, const ScreenTable& table) {
    for (const DisplaySnapshot& view : views) {
        DisplaySnapshot whole = view;
        RemoveSplit(whole);
        std::vector<uint8_t> rgb = Render(ScanOf(whole), table).Rgb;
        DocumentLines.push_back(LineHashes(rgb));
        DocumentCells.push_back(CellHashes(rgb));
    }
    DisplaySnapshot status = views.front();
    RemoveSplit(status);
    status.Crtc[CrtcStartAddressHigh] = 0;
    status.Crtc[CrtcStartAddressLow] = 0;
    StatusLines = LineHashes(Render(ScanOf(status), table).Rgb);
}

// The first scan line of the status page when the lines from there down
// are the status page's top and every line above `from` is taken: the
// latest such start at or before `from`, -1 if there is none.
int FrameClassifier::StatusStart(const std::vector<uint64_t>& lines, int from) const {
    if (from >= Lines) {
        return Lines;
    }
    for (int start = from; start >= LowestStatusStart; --start) {
        bool fits = true;
        for (int y = start; y < Lines && fits; ++y) {
            fits = lines[y] == StatusLines[y - start];
        }
        if (fits) {
            return start;
        }
    }
    return -1;
}

// Whether scan line `line` of `rgb` shows, cell by cell, the views `upper`
// or `lower`, all but at most one cell: a text row caught by the beam while
// the program copied it, its cells of one view on the left and of the other
// on the right, the cell between them perhaps with one byte copied.
bool FrameClassifier::CopyUnderWay(const std::vector<uint8_t>& rgb, int line, int upper, int lower) const {
    int odd = 0;
    for (int column = 0; column < ScreenColumns; ++column) {
        uint64_t cell = Fnv(&rgb[line * LineBytes + column * GlyphWidth * 3], GlyphWidth * 3);
        size_t at = static_cast<size_t>(line) * ScreenColumns + column;
        if (cell != DocumentCells[upper][at] && cell != DocumentCells[lower][at] && ++odd > 1) {
            return false;
        }
    }
    return true;
}

FrameClass FrameClassifier::Classify(const std::vector<uint8_t>& rgb) const {
    FrameClass result;
    result.Hash = PictureHash(rgb);
    std::vector<uint64_t> lines = LineHashes(rgb);
    int views = ViewCount();
    std::vector<int> prefix(views, 0);
    for (int k = 0; k < views; ++k) {
        while (prefix[k] < Lines && lines[prefix[k]] == DocumentLines[k][prefix[k]]) {
            ++prefix[k];
        }
        if (result.What == FrameClass::Kind::Other) {
            int start = StatusStart(lines, prefix[k]);
            if (start >= 0) {
                result.What = FrameClass::Kind::View;
                result.View = k;
                result.StatusFrom = start;
            }
        }
    }
    if (result.What != FrameClass::Kind::Other) {
        return result;
    }
    for (int upper = 0; upper < views; ++upper) {
        int tear = prefix[upper];
        if (tear < 1 || tear >= Lines) {
            continue;
        }
        for (int lower = 0; lower < views; ++lower) {
            if (lower == upper) {
                continue;
            }
            // At most one text row's scan lines may show the copy under way.
            int from = tear;
            while (from < Lines && from < tear + GlyphHeight && lines[from] != DocumentLines[lower][from] &&
                   CopyUnderWay(rgb, from, upper, lower)) {
                ++from;
            }
            int end = from;
            while (end < Lines && lines[end] == DocumentLines[lower][end]) {
                ++end;
            }
            if (end == from) {
                continue;
            }
            int start = StatusStart(lines, end);
            if (start >= from) {
                result.What = FrameClass::Kind::Torn;
                result.View = upper;
                result.LowerView = lower;
                result.TearLine = tear;
                result.CopyLines = from - tear;
                result.StatusFrom = start;
                return result;
            }
        }
    }
    return result;
}

uint64_t SequenceKey(const FrameClass& frame) {
    switch (frame.What) {
    case FrameClass::Kind::View:
        return (1ull << 63) | (static_cast<uint64_t>(frame.View) << 16) | static_cast<uint64_t>(frame.StatusFrom);
    case FrameClass::Kind::Torn:
        return (1ull << 63) | (static_cast<uint64_t>(frame.LowerView) << 16) | static_cast<uint64_t>(frame.StatusFrom);
    case FrameClass::Kind::Other:
        break;
    }
    return frame.Hash & ~(1ull << 63);
}

std::vector<FrameRun> ViewerRuns(const std::vector<FrameClass>& frames, uint64_t firstKey) {
    std::vector<FrameRun> runs;
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
        if (first < 0 && SequenceKey(frames[i]) == firstKey) {
            first = i;
        }
        if (first >= 0 && frames[i].What != FrameClass::Kind::Other) {
            last = i;
        }
    }
    if (first < 0) {
        return runs;
    }
    for (int i = first; i <= last; ++i) {
        FrameClass shown = frames[i];
        if (shown.What == FrameClass::Kind::Torn) {
            shown.What = FrameClass::Kind::View;
            shown.View = shown.LowerView;
        }
        if (runs.empty() || SequenceKey(runs.back().Class) != SequenceKey(shown)) {
            runs.push_back({shown, i, 0});
        }
        ++runs.back().Frames;
    }
    return runs;
}

std::string Describe(const FrameClass& frame) {
    std::string status = frame.StatusFrom >= Lines
                             ? ", no status page"
                             : ", status page from scan line " + std::to_string(frame.StatusFrom);
    switch (frame.What) {
    case FrameClass::Kind::View:
        return Rows(frame.View) + status;
    case FrameClass::Kind::Torn:
        return Rows(frame.View) + " above scan line " + std::to_string(frame.TearLine) + " and " +
               Rows(frame.LowerView) + " from there" + status;
    case FrameClass::Kind::Other:
        break;
    }
    return "not a view of the document";
}
