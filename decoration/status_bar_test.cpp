#include "decoration/status_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/monitor.h"
#include "tests/support/sim_test_support.h"

namespace {

// One slide step as the trace shows it: when it started and the Line
// Compare value its three register writes left.
struct SlideStep {
    int64_t TimeNs;
    uint16_t Value;
    int64_t PauseUs;  // the delay that followed it
};

// Splits the trace into slide steps: each is the write of 09h, 18h and
// 07h, in that order, then a wait through interrupt 15h.
std::vector<SlideStep> SlideSteps(const SimulatedPc& pc) {
    std::vector<SlideStep> steps;
    uint8_t regs[0x19] = {};
    regs[0x07] = 0x1F;
    regs[0x09] = 0x4F;
    std::string order;
    for (const TraceEvent& e : pc.Trace()) {
        if (e.Kind == TraceKind::CrtcWrite && (e.Number == 0x07 || e.Number == 0x09 || e.Number == 0x18)) {
            if (order.empty()) {
                steps.push_back({e.TimeNs, 0, -1});
            }
            order += std::to_string(e.Number) + ",";
            regs[e.Number] = static_cast<uint8_t>(e.Value);
            if (order == "9,24,7,") {
                steps.back().Value = static_cast<uint16_t>(regs[0x18] | ((regs[0x07] & 0x10) << 4) | ((regs[0x09] & 0x40) << 3));
                order.clear();
            }
        } else if (e.Kind == TraceKind::Interrupt && e.Number == 0x15 && !steps.empty() && steps.back().PauseUs < 0) {
            steps.back().PauseUs = (e.Cx << 16) | e.Dx;
        } else if (e.Kind == TraceKind::Interrupt && e.Number == 0x10 && e.Value == 0x0003) {
            regs[0x07] = 0x1F;
            regs[0x09] = 0x4F;
        }
    }
    return steps;
}

TEST(StatusBar, SlidesInAndOutOneScanLinePerRetrace) {
    SimulatedPc pc;
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    std::vector<SlideStep> steps = SlideSteps(pc);
    ASSERT_EQ(steps.size(), 66u);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(steps[i].Value, 400 - i) << "reveal step " << i;
        EXPECT_EQ(steps[33 + i].Value, 368 + i) << "hide step " << i;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(SimulatedPc::InRetrace(steps[i].TimeNs)) << "step " << i << " starts at a retrace";
        EXPECT_EQ(steps[i].PauseUs, 15000) << "step " << i << " is followed by 15 ms";
        if (i > 0 && i != 33) {
            // 15 ms is just over one frame, so each step takes two.
            EXPECT_EQ(SimulatedPc::FrameAt(steps[i].TimeNs) - SimulatedPc::FrameAt(steps[i - 1].TimeNs), 2);
        }
    }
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

// Line Compare's bits 8 and 9 are masked into their registers; with
// registers 0 to 7 protected only Overflow bit 4 takes the write.
TEST(StatusBar, SetLineCompareMasksTheHighBitsIn) {
    struct Case {
        uint16_t Value;
        uint8_t Overflow;
        uint8_t MaximumScanLine;
    };
    for (Case c : {Case{0x0FF, 0x0F, 0x0F}, Case{0x1FF, 0x1F, 0x0F}, Case{0x2FF, 0x0F, 0x4F}, Case{0x3FF, 0x1F, 0x4F}}) {
        SimulatedPc pc;
        SetActivePc(&pc);
        SetLineCompare(c.Value);
        SetActivePc(nullptr);
        EXPECT_EQ(pc.LineCompare(), c.Value);
        EXPECT_EQ(pc.Crtc(0x07), c.Overflow) << std::hex << c.Value;
        EXPECT_EQ(pc.Crtc(0x09), c.MaximumScanLine) << std::hex << c.Value;
    }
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
        if (frame.Crtc[0x0C] != 0x08 || StatusLines(frame) != 0 || frame.TimeNs < 2 * Seconds) {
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
