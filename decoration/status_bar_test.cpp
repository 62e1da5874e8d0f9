#include "decoration/status_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/monitor.h"
#include "tests/support/sim_test_support.h"

namespace {

// The Line Compare value the machine holds, each time it changes, and when.
struct SplitChange {
    int64_t TimeNs;
    uint16_t Value;
};

// The register writes of one step take a few port accesses; changes of
// the value closer together than this belong to one step.
constexpr int64_t StepWritesNs = 20000;

// Each step of both slides moves the split by one scan line at the start of
// a retrace, and the next step follows 15 ms later at the retrace after
// that; the reveal's last step is followed by 15 ms before it returns.
TEST(StatusBar, SlidesOneScanLineAtATimeInRetraces) {
    SimulatedPc pc;
    LoadProgram(pc);
    std::vector<SplitChange> changes;
    pc.SetPacer([&](int64_t) {
        uint16_t value = pc.LineCompare();
        if (changes.empty() || value != changes.back().Value) {
            changes.push_back({pc.Now(), value});
        }
    });
    SetActivePc(&pc);
    LoadProgram(pc);
    int64_t start = pc.Now();
    RevealStatusBar();
    int64_t revealed = pc.Now();
    HideStatusBar();
    int64_t hidden = pc.Now();
    SetActivePc(nullptr);
    // Between the register writes of one step the value is briefly neither
    // the old nor the new one; keep the values that stood when the step
    // was done, each with the time its step began.
    std::vector<SplitChange> steps;
    for (const SplitChange& change : changes) {
        if (!steps.empty() && change.TimeNs - steps.back().TimeNs < StepWritesNs) {
            steps.back().Value = change.Value;
        } else {
            steps.push_back(change);
        }
    }
    ASSERT_EQ(steps.size(), 1u + 33u + 32u) << "the mode's value, 33 steps in, 32 out";
    EXPECT_EQ(steps[0].TimeNs, start);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(steps[1 + i].Value, SplitOff - i) << "reveal step " << i;
    }
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(steps[34 + i].Value, SplitOn + 1 + i) << "hide step " << i + 1;
    }
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_TRUE(SimulatedPc::InRetrace(steps[i].TimeNs)) << "step " << i << " is made in a retrace";
        if (i > 1) {
            // 15 ms is just over one frame, so each step comes two retraces
            // after the one before; the hide's first step sets 368 again.
            EXPECT_EQ(SimulatedPc::FrameAt(steps[i].TimeNs) - SimulatedPc::FrameAt(steps[i - 1].TimeNs),
                      i == 34 ? 4 : 2)
                << "step " << i;
        }
    }
    EXPECT_GE(revealed - steps[33].TimeNs, 15 * Ms) << "the last step of the reveal is followed by its pause";
    EXPECT_LT(revealed - steps[33].TimeNs, 16 * Ms);
    EXPECT_GE(hidden - steps.back().TimeNs, 15 * Ms) << "and the last of the hide";
    EXPECT_LT(hidden - steps.back().TimeNs, 16 * Ms);
}

TEST(StatusBar, RevealLeavesTheSplitAt368) {
    SimulatedPc pc;
    SetActivePc(&pc);
    LoadProgram(pc);
    RevealStatusBar();
    SetActivePc(nullptr);
    EXPECT_EQ(pc.Crtc(0x18), 0x70);
    EXPECT_EQ(pc.Crtc(0x07) & 0x10, 0x10);
    EXPECT_EQ(pc.Crtc(0x09) & 0x40, 0x00);
    EXPECT_EQ(pc.Crtc(0x09), 0x0F) << "the other bits of Maximum Scan Line are kept";
    EXPECT_EQ(pc.Crtc(0x07), 0x1F) << "the other bits of Overflow are kept";
    EXPECT_EQ(pc.LineCompare(), SplitOn);
}

// Counts, in one frame, the scan lines drawn from the status page.
int StatusLines(const DisplaySnapshot& frame) {
    int lines = 0;
    for (const ScanLineSource& source : MapScanLines(frame.Crtc)) {
        lines += source.BelowSplit;
    }
    return lines;
}

// Frame by frame: the bar enters from the bottom edge top row first, one
// scan line per step; when it leaves, document rows 24 and 25 reappear on
// the document page even though the view is elsewhere.
TEST(StatusBar, FramesOfTheSlides) {
    SimulatedPc pc;
    pc.RecordFrames(true);
    pc.Keys().Tap(KeyEnd, 1500 * Ms, 20 * Ms);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    const std::vector<DisplaySnapshot>& frames = pc.Frames();
    int previous = 0;
    bool sawHalfway = false;
    bool sawShown = false;
    size_t i = 0;
    for (; i < frames.size() && pc.Frames()[i].TimeNs < 1400 * Ms; ++i) {
        int lines = StatusLines(frames[i]);
        EXPECT_TRUE(lines == previous || lines == previous + 1) << "frame " << i;
        previous = lines;
        ScanLineMap map = MapScanLines(frames[i].Crtc);
        if (lines > 0) {
            EXPECT_EQ(map[400 - lines].RowOffset, 0) << "the bar's top row enters first";
            EXPECT_EQ(map[400 - lines].GlyphRow, 0);
        }
        if (lines == 16) {
            sawHalfway = true;
            EXPECT_EQ(WholeRowOffset(map, 25), 0) << DescribeScreen(frames[i]);
        }
        if (lines == 31) {
            sawShown = true;
            EXPECT_EQ(map[368].RowOffset, 0x1000 + 23 * 160) << "scan line 368 is row 24's first";
            EXPECT_EQ(map[368].GlyphRow, 0);
            EXPECT_EQ(map[399].RowOffset, 160);
            EXPECT_EQ(map[399].GlyphRow, 14) << "row 2 without its last scan line";
        }
    }
    EXPECT_TRUE(sawHalfway);
    EXPECT_TRUE(sawShown);
    // Sliding out, with the view at the end of the document.
    bool sawRowsUncovered = false;
    for (; i < frames.size(); ++i) {
        const DisplaySnapshot& frame = frames[i];
        if (DisplayStartOf(frame.Crtc) != DocumentPageStart || StatusLines(frame) != 0 || frame.TimeNs < 2 * Seconds) {
            continue;
        }
        ScanLineMap map = MapScanLines(frame.Crtc);
        ASSERT_EQ(WholeRowOffset(map, 24), 0x1000 + 23 * 160);
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(CharacterAt(frame, 0x1000 + 23 * 160, column), DocumentImage[23 * 160 + (column - 1) * 2]);
            EXPECT_EQ(CharacterAt(frame, 0x1000 + 24 * 160, column), DocumentImage[24 * 160 + (column - 1) * 2]);
        }
        EXPECT_EQ(CharacterAt(frame, 0x1000, 1), DocumentImage[16960]) << "the view is still at the end";
        sawRowsUncovered = true;
        break;
    }
    EXPECT_TRUE(sawRowsUncovered);
}

// The bar's two rows, cell by cell.
TEST(StatusBar, RowsAsDrawn) {
    SimulatedPc pc;
    SetActivePc(&pc);
    LoadProgram(pc);
    RevealStatusBar();
    SetActivePc(nullptr);
    DisplaySnapshot display = pc.Display();
    EXPECT_EQ(CharacterAt(display, 0, 1), 0xDA);
    EXPECT_EQ(CharacterAt(display, 0, 79), 0xBF);
    EXPECT_EQ(CharacterAt(display, 160, 1), 0xC0);
    EXPECT_EQ(CharacterAt(display, 160, 79), 0xD9);
    for (int column = 2; column <= 78; ++column) {
        EXPECT_EQ(CharacterAt(display, 0, column), 0xC4);
        EXPECT_EQ(AttributeAt(display, 0, column), 0x08);
    }
    for (int offset : {0, 160}) {
        EXPECT_EQ(CharacterAt(display, offset, 80), ' ') << "column 80 is left blank";
        EXPECT_EQ(AttributeAt(display, offset, 80), 0x07);
    }
    struct Span {
        int First;
        const char* Cells;
        uint8_t Attribute;
    };
    const Span spans[] = {
        {1, "\xC0\xC4(", 0x08}, {4, "tolvanmere-sounds nfo viewer v", 0x07}, {34, "1", 0x0F}, {35, ".", 0x07},
        {36, "1", 0x0F}, {37, ")\xC4\xC4\xC4\xC4(", 0x08}, {43, " ", 0x07}, {44, "[", 0x08}, {45, "\x1E", 0x09},
        {46, "] [", 0x08}, {49, "\x1F", 0x09}, {50, "] [", 0x08}, {53, "pgdn", 0x09}, {57, "] [", 0x08},
        {60, "pgup", 0x09}, {64, "] [", 0x08}, {67, "home", 0x09}, {71, "] [", 0x08}, {74, "end", 0x09},
        {77, "])\xD9", 0x08}};
    int expectedColumn = 1;
    for (const Span& span : spans) {
        ASSERT_EQ(span.First, expectedColumn);
        std::string cells = span.Cells;
        for (size_t i = 0; i < cells.size(); ++i) {
            int column = span.First + static_cast<int>(i);
            EXPECT_EQ(CharacterAt(display, 160, column), static_cast<uint8_t>(cells[i])) << "column " << column;
            EXPECT_EQ(AttributeAt(display, 160, column), span.Attribute) << "column " << column;
        }
        expectedColumn += static_cast<int>(cells.size());
    }
    EXPECT_EQ(expectedColumn, 80);
}

}  // namespace
