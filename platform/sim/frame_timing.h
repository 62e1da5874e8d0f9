// The simulated VGA's frame timing in the text modes: 449 lines of
// 31.778 us, 70.09 frames a second; the vertical retrace pulse starts on
// line 412 and ends at the start of line 414. Every frame starts at a
// multiple of FrameNs on the virtual clock.
#pragma once

#include <stdint.h>

constexpr int64_t LineNs = 31778;
constexpr int LinesPerFrame = 449;
constexpr int64_t FrameNs = LineNs * LinesPerFrame;
constexpr int DisplayedLines = 400;
constexpr int RetraceStartLine = 412;
constexpr int RetraceEndLine = 414;
// Of each line's 100 character clocks, the last 20 are horizontal blanking.
constexpr int64_t HorizontalDisplayNs = LineNs * 80 / 100;

// The scan line being drawn (0 to 448) and the frame number at `ns`.
inline int LineAt(int64_t ns) {
    return static_cast<int>((ns % FrameNs) / LineNs);
}
inline int64_t FrameAt(int64_t ns) {
    return ns / FrameNs;
}

// True when `ns` lies inside a vertical retrace pulse.
inline bool InRetrace(int64_t ns) {
    const int line = LineAt(ns);
    return line >= RetraceStartLine && line < RetraceEndLine;
}

// True when `ns` lies outside the displayed part of a line or frame, as
// Input Status #1 bit 0 reports it.
inline bool DisplayOff(int64_t ns) {
    return LineAt(ns) >= DisplayedLines || (ns % FrameNs) % LineNs >= HorizontalDisplayNs;
}
