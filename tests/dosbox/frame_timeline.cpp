#include "tests/dosbox/frame_timeline.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/crtc.h"
#include "platform/vga.h"

namespace {

constexpr int Lines = ScreenScanLines;
constexpr size_t LineBytes = ScreenWidth * 3;
// The status page never covers more than the bottom hundred scan lines.
constexpr int LowestStatusStart = 300;
constexpr int ViewRows = 23;
constexpr size_t CellBytes = GlyphWidth * 3;

uint64_t Fnv(const uint8_t* bytes, size_t count, uint64_t hash = 1469598103934665603ull) {
    for (size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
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

// A frame drawn while view `newer` was copied over view `older`.
FrameClass CopyTear(int older, int newer, int tearLine, int statusFrom) {
    FrameClass frame;
    frame.What = FrameClass::Kind::Torn;
    frame.View = older;
    frame.LowerView = newer;
    frame.TearLine = tearLine;
    frame.StatusFrom = statusFrom;
    frame.DuringCopy = true;
    return frame;
}

}  // namespace

uint64_t PictureHash(const std::vector<uint8_t>& rgb) {
    return Fnv(rgb.data(), rgb.size());
}

FrameClassifier::FrameClassifier(const std::vector<DisplaySnapshot>& views, const ScreenTable& table,
                                 int bandLines)
    : Table(table), LinesABand(std::max(1, bandLines)) {
    for (const DisplaySnapshot& view : views) {
        DisplaySnapshot whole = view;
        RemoveSplit(whole);
        DocumentLines.push_back(LineHashes(Render(ScanOf(whole), table).Rgb));
        WholeViews.push_back(whole);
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
            int end = tear;
            while (end < Lines && lines[end] == DocumentLines[lower][end]) {
                ++end;
            }
            if (end == tear) {
                continue;
            }
            int start = StatusStart(lines, end);
            if (start >= tear) {
                result.What = FrameClass::Kind::Torn;
                result.View = upper;
                result.LowerView = lower;
                result.TearLine = tear;
                result.StatusFrom = start;
                return result;
            }
        }
    }
    if (LinesABand == 1) {
        FindLineCopyTear(rgb, lines, result);
    } else {
        FindCopyTear(rgb, lines, result);
    }
    return result;
}

// Scan line `y` of `rgb` shows, from the left, cells of the newer view
// (`newRgb`) and then of the older (`oldRgb`), with at most one cell of
// neither between them (the one whose character is copied and whose
// attribute is not yet). True only when both views' cells are seen.
bool FrameClassifier::LineDuringCopy(const std::vector<uint8_t>& rgb, int y, const std::vector<uint8_t>& oldRgb,
                                     const std::vector<uint8_t>& newRgb) const {
    int column = 0;
    bool newSeen = false, oldSeen = false;
    auto cellIs = [&](const std::vector<uint8_t>& view, int at) {
        size_t from = y * LineBytes + at * CellBytes;
        return std::equal(&rgb[from], &rgb[from] + CellBytes, &view[from]);
    };
    while (column < ScreenColumns && cellIs(newRgb, column)) {
        newSeen = newSeen || !cellIs(oldRgb, column);
        ++column;
    }
    if (column < ScreenColumns && !cellIs(oldRgb, column)) {
        ++column;  // the half-copied cell
        newSeen = true;
    }
    for (; column < ScreenColumns; ++column) {
        if (!cellIs(oldRgb, column)) {
            return false;
        }
        oldSeen = oldSeen || !cellIs(newRgb, column);
    }
    return newSeen && oldSeen;
}

// A jump's copy and the beam of an emulator that draws scan line by scan
// line as a VGA does: every scan line above the status page is one of the
// older view's or the newer's, but for the lines of one text row that the
// beam drew while the copy was in it, each newer on its left and older on
// its right. Which view is the newer one those lines tell.
bool FrameClassifier::FindLineCopyTear(const std::vector<uint8_t>& rgb, const std::vector<uint64_t>& lines,
                                       FrameClass& result) const {
    int views = ViewCount();
    std::vector<std::vector<bool>> matches(views, std::vector<bool>(Lines));
    for (int k = 0; k < views; ++k) {
        for (int y = 0; y < Lines; ++y) {
            matches[k][y] = lines[y] == DocumentLines[k][y];
        }
    }
    for (int start = Lines; start >= LowestStatusStart; --start) {
        if (StatusStart(lines, start) != start) {
            continue;
        }
        for (int a = 0; a < views; ++a) {
            for (int b = a + 1; b < views; ++b) {
                int first = -1, last = -1;
                bool fits = true;
                for (int y = 0; y < start && fits; ++y) {
                    if (!matches[a][y] && !matches[b][y]) {
                        first = first < 0 ? y : first;
                        last = y;
                        fits = last - first < GlyphHeight;
                    }
                }
                if (!fits || first < 0) {
                    continue;
                }
                std::vector<uint8_t> aRgb = Render(ScanOf(WholeViews[a]), Table).Rgb;
                std::vector<uint8_t> bRgb = Render(ScanOf(WholeViews[b]), Table).Rgb;
                for (int newer : {a, b}) {
                    int older = newer == a ? b : a;
                    const std::vector<uint8_t>& newRgb = newer == a ? aRgb : bRgb;
                    const std::vector<uint8_t>& oldRgb = newer == a ? bRgb : aRgb;
                    bool during = true;
                    for (int y = first; y <= last && during; ++y) {
                        during = matches[a][y] || matches[b][y] || LineDuringCopy(rgb, y, oldRgb, newRgb);
                    }
                    if (during) {
                        uint64_t hash = result.Hash;
                        result = CopyTear(older, newer, first, start);
                        result.Hash = hash;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// A jump copies the whole view into text memory without waiting for the
// retrace, so the emulator may draw a band while the copy is under way. Tries each
// start of the status page the bottom lines allow, and each pair of views
// that explains every scan line above it but for one text row a band (the
// row the copy was in when the band was drawn).
bool FrameClassifier::FindCopyTear(const std::vector<uint8_t>& rgb, const std::vector<uint64_t>& lines,
                                   FrameClass& result) const {
    int views = ViewCount();
    for (int start = Lines; start >= LowestStatusStart; --start) {
        if (StatusStart(lines, start) != start) {
            continue;
        }
        for (int older = 0; older < views; ++older) {
            ScanLineMap map = MapScanLines(WholeViews[older].Crtc);
            for (int newer = 0; newer < views; ++newer) {
                if (newer == older) {
                    continue;
                }
                std::vector<int> unexplainedRow((Lines + LinesABand - 1) / LinesABand, -1);
                bool fits = true;
                for (int y = 0; y < start && fits; ++y) {
                    if (lines[y] == DocumentLines[older][y] || lines[y] == DocumentLines[newer][y]) {
                        continue;
                    }
                    int& row = unexplainedRow[y / LinesABand];
                    fits = row < 0 || row == map[y].RowOffset;
                    row = map[y].RowOffset;
                }
                int tear = -1;
                if (fits && DrawnDuringCopy(rgb, older, newer, start, tear)) {
                    uint64_t hash = result.Hash;
                    result = CopyTear(older, newer, tear, start);
                    result.Hash = hash;
                    return true;
                }
            }
        }
    }
    return false;
}

// Whether the scan lines above `statusFrom` are what DOSBox draws while
// view `newer` is copied over view `older`, first byte first: each band
// shows text memory with the copy made up to some byte, never less than
// for the band above, and at least one band shows some of each view.
// `tearLine` is then the first scan line with a cell of the newer view.
bool FrameClassifier::DrawnDuringCopy(const std::vector<uint8_t>& rgb, int older, int newer, int statusFrom,
                                      int& tearLine) const {
    const DisplaySnapshot& before = WholeViews[older];
    const DisplaySnapshot& after = WholeViews[newer];
    if (before.Crtc != after.Crtc || before.Text.size() != after.Text.size()) {
        return false;
    }
    std::vector<uint8_t> oldRgb = Render(ScanOf(before), Table).Rgb, newRgb = Render(ScanOf(after), Table).Rgb;
    ScanLineMap map = MapScanLines(before.Crtc);
    int copied = 0;  // text memory below this byte holds the newer view
    bool oldSeen = false;
    tearLine = -1;
    for (int first = 0; first < statusFrom; first += LinesABand) {
        int end = std::min(statusFrom, first + LinesABand);
        // Cells only one view explains, and a cell neither does: the one
        // whose character is copied and whose attribute is not yet.
        int lastNew = -1, firstOld = 1 << 30, mixed = -1;
        for (int y = first; y < end; ++y) {
            for (int column = 0; column < ScreenColumns; ++column) {
                size_t at = y * LineBytes + column * CellBytes;
                bool isOld = std::equal(&rgb[at], &rgb[at] + CellBytes, &oldRgb[at]);
                bool isNew = std::equal(&rgb[at], &rgb[at] + CellBytes, &newRgb[at]);
                int address = map[y].RowOffset + 2 * column;
                if (isOld && isNew) {
                    continue;
                }
                if (isNew) {
                    lastNew = std::max(lastNew, address);
                    tearLine = tearLine < 0 ? y : std::min(tearLine, y);
                } else if (isOld) {
                    firstOld = std::min(firstOld, address);
                    oldSeen = true;
                } else if (mixed >= 0 && mixed != address) {
                    return false;
                } else {
                    mixed = address;
                }
            }
        }
        int made = mixed >= 0 ? mixed + 1 : std::max(copied, lastNew + 2);
        if (made < copied || made <= lastNew || made > firstOld) {
            return false;
        }
        if (mixed >= 0 || lastNew >= 0) {
            DisplaySnapshot during = before;
            std::copy(after.Text.begin(), after.Text.begin() + std::min<size_t>(made, after.Text.size()),
                      during.Text.begin());
            std::vector<uint8_t> drawn = Render(ScanOf(during), Table).Rgb;
            if (!std::equal(drawn.begin() + first * LineBytes, drawn.begin() + end * LineBytes,
                            rgb.begin() + first * LineBytes)) {
                return false;
            }
            tearLine = tearLine < 0 ? first : tearLine;
        }
        copied = made;
    }
    return tearLine >= 0 && oldSeen;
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

std::vector<Stride> Strides(const std::vector<FrameRun>& runs) {
    std::vector<Stride> strides;
    size_t start = 0;
    for (size_t i = 1; i <= runs.size(); ++i) {
        bool continues = i < runs.size() && runs[i].Class.StatusFrom == runs[i - 1].Class.StatusFrom &&
                         std::abs(runs[i].Class.View - runs[i - 1].Class.View) == 1 &&
                         (i == start + 1 || runs[i].Class.View - runs[i - 1].Class.View ==
                                                runs[start + 1].Class.View - runs[start].Class.View);
        if (continues) {
            continue;
        }
        int rows = static_cast<int>(i - 1 - start);
        if (rows > 0) {
            strides.push_back({rows, runs[i - 1].FirstFrame - runs[start + 1].FirstFrame + 1, runs[start + 1].FirstFrame});
        }
        start = i;
    }
    return strides;
}

Stride LongestStride(const std::vector<FrameRun>& runs) {
    Stride best;
    for (const Stride& stride : Strides(runs)) {
        if (stride.Rows > best.Rows) {
            best = stride;
        }
    }
    return best;
}

namespace {

int HighestStatus(const std::vector<FrameRun>& runs) {
    int highest = Lines;
    for (const FrameRun& run : runs) {
        highest = std::min(highest, run.Class.StatusFrom);
    }
    return highest;
}

}  // namespace

int SlideInFrames(const std::vector<FrameRun>& runs) {
    int up = HighestStatus(runs);
    for (const FrameRun& run : runs) {
        if (run.Class.StatusFrom == up) {
            return run.FirstFrame - runs.front().FirstFrame;
        }
    }
    return -1;
}

int SlideOutFrames(const std::vector<FrameRun>& runs) {
    int up = HighestStatus(runs);
    size_t last = runs.size();
    while (last > 0 && runs[last - 1].Class.StatusFrom != up) {
        --last;
    }
    if (last == 0 || last == runs.size()) {
        return -1;
    }
    return runs.back().FirstFrame - (runs[last - 1].FirstFrame + runs[last - 1].Frames);
}

std::string Describe(const FrameClass& frame) {
    std::string status = frame.StatusFrom >= Lines
                             ? ", no status page"
                             : ", status page from scan line " + std::to_string(frame.StatusFrom);
    switch (frame.What) {
    case FrameClass::Kind::View:
        return Rows(frame.View) + status;
    case FrameClass::Kind::Torn:
        if (frame.DuringCopy) {
            return Rows(frame.LowerView) + " drawn while being copied over " + Rows(frame.View) + " from scan line " +
                   std::to_string(frame.TearLine) + status;
        }
        return Rows(frame.View) + " above scan line " + std::to_string(frame.TearLine) + " and " +
               Rows(frame.LowerView) + " from there" + status;
    case FrameClass::Kind::Other:
        break;
    }
    return "not a view of the document";
}
