#include "tests/dosbox/frame_timeline.h"

#include <algorithm>
#include <cstdlib>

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
        DocumentLines.push_back(LineHashes(Render(ScanOf(whole), table).Rgb));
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
        return Rows(frame.View) + " above scan line " + std::to_string(frame.TearLine) + " and " +
               Rows(frame.LowerView) + " from there" + status;
    case FrameClass::Kind::Other:
        break;
    }
    return "not a view of the document";
}
