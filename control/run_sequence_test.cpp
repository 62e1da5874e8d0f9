#include "control/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/navigation.h"
#include "decoration/status_bar.h"
#include "document/viewport.h"
#include "host/picture/monitor_picture.h"
#include "host/viewer_file/texts_file.h"
#include "platform/crtc.h"
#include "platform/sim/monitor.h"
#include "platform/vga.h"
#include "tests/support/sim_test_support.h"

namespace {

constexpr uint16_t CursorHidden = 0x2000;
constexpr uint16_t CursorShown = 0x0C0D;
constexpr uint16_t ModeLineCompare = 0x3FF;

// What the program has taken of the machine at one moment of its run.
struct Holdings {
    bool CriticalSection;
    bool Focus;
    bool BreakHeld;
    uint16_t CursorShape;
    uint16_t DisplayStart;
    uint16_t LineCompare;
    bool KeysWaiting;
    bool operator==(const Holdings& other) const {
        return CriticalSection == other.CriticalSection && Focus == other.Focus && BreakHeld == other.BreakHeld &&
               CursorShape == other.CursorShape && DisplayStart == other.DisplayStart &&
               LineCompare == other.LineCompare && KeysWaiting == other.KeysWaiting;
    }
};

// What `pc` holds now.
Holdings HoldingsOf(SimulatedPc& pc) {
    return {pc.InCriticalSection(), pc.FocusRequested(), pc.BreakHeld(),  pc.CursorShape(),
            pc.DisplayStart(),      pc.LineCompare(),    !pc.Keys().BufferEmpty()};
}

// The holdings of a whole run, one entry each time the clock moves with
// something changed, and the screen at the moment the critical section was
// given back.
struct RunHistory {
    std::vector<Holdings> Changes;
    DisplaySnapshot AtRelease;
    void Attach(SimulatedPc& pc) {
        pc.SetPacer([this, &pc](int64_t) {
            Holdings now = HoldingsOf(pc);
            if (!Changes.empty() && Changes.back() == now) {
                return;
            }
            if (!Changes.empty() && Changes.back().CriticalSection && !now.CriticalSection) {
                AtRelease = pc.Display();
            }
            Changes.push_back(now);
        });
    }
};

// Where in `changes` the critical section was taken or given back.
std::vector<size_t> SectionChanges(const std::vector<Holdings>& changes) {
    std::vector<size_t> at;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].CriticalSection != (i > 0 && changes[i - 1].CriticalSection)) {
            at.push_back(i);
        }
    }
    return at;
}

// The critical section is taken before anything on the screen changes and
// given back only once the closing screen stands; the focus is asked for
// inside it; every write to text memory comes while it and the break are
// held.
TEST(RunSequence, HoldsTheCriticalSectionWhileItOwnsTheScreen) {
    SimulatedPc pc;
    const uint16_t shapeBefore = pc.CursorShape();
    RunHistory history;
    history.Attach(pc);
    size_t moves = 0, movesOutside = 0;
    pc.WatchTextMoves([&](uint16_t, const uint8_t*, uint16_t) {
        ++moves;
        movesOutside += !(pc.InCriticalSection() && pc.BreakHeld());
    });
    pc.Keys().Tap(KeyDown, 2 * Seconds, 10 * Ms);
    RunOutcome outcome = RunViewerUntilEsc(pc, 3 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    EXPECT_GT(moves, 0u);
    EXPECT_EQ(movesOutside, 0u) << "text memory written outside the critical section or the held break";

    const std::vector<Holdings>& changes = history.Changes;
    ASSERT_EQ(SectionChanges(changes).size(), 2u) << "taken once, given back once";
    const Holdings& taken = changes[SectionChanges(changes)[0]];
    EXPECT_EQ(taken.CursorShape, shapeBefore) << "taken before the cursor is hidden";
    EXPECT_EQ(taken.DisplayStart, 0) << "taken before the display moves";
    EXPECT_FALSE(taken.Focus) << "the focus is asked for inside it";
    for (size_t i = 0; i < changes.size(); ++i) {
        const Holdings& h = changes[i];
        bool screenTaken = h.CursorShape == CursorHidden || h.DisplayStart != 0 || h.LineCompare != ModeLineCompare;
        EXPECT_TRUE(!screenTaken || h.CriticalSection) << "change " << i << ": the screen is the program's only inside the section";
        EXPECT_TRUE(!h.Focus || h.CriticalSection || (i > 0 && changes[i - 1].Focus)) << "change " << i << ": focus asked for outside the section";
    }

    // Given back with the closing screen drawn and the cursor shown.
    EXPECT_EQ(history.AtRelease.Text.size(), TextMemoryBytes);
    EXPECT_EQ(RowText(history.AtRelease, 6 * RowBytes).substr(0, 18), "Tolv_Nfo.Exe /TOLV");
    EXPECT_EQ(pc.CursorShape(), CursorShown);
    EXPECT_FALSE(pc.InCriticalSection());
    EXPECT_TRUE(pc.FocusRequested());
    EXPECT_EQ(pc.ExitCode(), 0);
}

// The first view fills the document page and the bar is drawn before the
// bar starts to slide in: the first frame with a split shows all 25
// document rows above it, the cursor hidden and the rest of the status
// page cleared in the attribute found under the cursor at start-up.
TEST(RunSequence, FirstViewIsWholeBeforeTheBarSlides) {
    SimulatedPc pc;
    pc.SetCell(0, ' ', 0x1E);
    pc.RecordFrames(true);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    const std::vector<DisplaySnapshot>& frames = pc.Frames();
    auto split = std::find_if(frames.begin(), frames.end(),
                              [](const DisplaySnapshot& f) { return LineCompareOf(f.Crtc) != ModeLineCompare; });
    ASSERT_NE(split, frames.end());
    EXPECT_EQ(LineCompareOf(split->Crtc), SplitOff) << "the slide starts out of sight";
    EXPECT_EQ(DisplayStartOf(split->Crtc), DocumentPageStart);
    EXPECT_TRUE(std::equal(DocumentImage, DocumentImage + FullPageBytes, split->Text.begin() + DocumentPageOffset))
        << "document rows 1 to 25 on the document page";
    EXPECT_EQ(split->Crtc[CrtcCursorStart], CursorHidden >> 8) << "the cursor is hidden";
    EXPECT_EQ(CharacterAt(*split, 0, 1), 0xDA) << "the bar's top row is drawn";
    EXPECT_EQ(CharacterAt(*split, RowBytes, 1), 0xC0) << "and its bottom row";
    for (int row = 3; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(CharacterAt(*split, (row - 1) * RowBytes, column), ' ') << "row " << row << " column " << column;
            ASSERT_EQ(AttributeAt(*split, (row - 1) * RowBytes, column), 0x1E) << "row " << row << " column " << column;
        }
    }
}

// The status page is written only once a retrace has passed since the
// display start moved to the document page: the frame under way when the
// start moves still shows the status page, so a bar drawn there before the
// retrace would flash at the top of the screen.
TEST(RunSequence, DrawsTheBarOnlyOnceTheStatusPageIsOutOfSight) {
    SimulatedPc pc;
    pc.RecordFrames(true);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    const std::vector<TraceEvent>& trace = pc.Trace();
    auto moved = std::find_if(trace.begin(), trace.end(), [](const TraceEvent& e) {
        return e.Kind == TraceKind::CrtcWrite && e.Number == CrtcStartAddressHigh && e.Value == DocumentPageStart >> 8;
    });
    ASSERT_NE(moved, trace.end());
    auto drawn = std::find_if(moved, trace.end(), [](const TraceEvent& e) {
        return e.Kind == TraceKind::TextMove && e.Number < DocumentPageOffset;
    });
    ASSERT_NE(drawn, trace.end()) << "the bar is drawn on the status page";
    bool retraceBetween = std::any_of(pc.Frames().begin(), pc.Frames().end(), [&](const DisplaySnapshot& f) {
        return f.TimeNs > moved->TimeNs && f.TimeNs <= drawn->TimeNs;
    });
    EXPECT_TRUE(retraceBetween) << "start moved at " << moved->TimeNs << " ns, bar drawn at " << drawn->TimeNs << " ns";
}

// Keys typed while the bar slides out and the closing screen is drawn are
// still waiting when the cursor is shown and the critical section given
// back, and gone when the program ends: the flush is the last act.
TEST(RunSequence, FlushesTheKeyboardLast) {
    SimulatedPc pc;
    RunHistory history;
    history.Attach(pc);
    pc.Keys().Type(std::string(60, 'x'), 2100 * Ms, 30 * Ms);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    std::vector<size_t> sectionChanges = SectionChanges(history.Changes);
    ASSERT_EQ(sectionChanges.size(), 2u);
    const Holdings& released = history.Changes[sectionChanges[1]];
    EXPECT_TRUE(released.KeysWaiting) << "keys still waiting when the section is given back";
    EXPECT_EQ(released.CursorShape, CursorShown);
    EXPECT_TRUE(pc.Keys().BufferEmpty()) << "no key reaches the shell";
}

// The keystrokes typed while the closing phases run, and the Esc that ended
// navigation, never reach the shell; the cursor ends as 0C0Dh whatever it
// was before.
TEST(RunSequence, LeavesNoKeysAndTheStandardCursor) {
    SimulatedPc pc;
    pc.SetCursorShape(0x0001);
    pc.Keys().Type("dir\r", 2100 * Ms, 50 * Ms);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    EXPECT_TRUE(pc.Keys().BufferEmpty());
    EXPECT_EQ(pc.CursorShape(), 0x0C0D);
    EXPECT_EQ(pc.ExitCode(), 0);
    EXPECT_FALSE(pc.BreakHeld()) << "break handling is given back at exit";
}

// Ctrl-Break and Ctrl-C while viewing do not end the program.
TEST(RunSequence, BreakKeysDoNotEndTheViewer) {
    SimulatedPc pc;
    PressBreakKeys(pc.Keys(), 1500 * Ms);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2500 * Ms);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    EXPECT_EQ(EventsOf(pc, TraceKind::BreakIgnored).size(), 2u);
    EXPECT_EQ(pc.ExitCode(), 0);
}

// The switch reaches the navigation loop: every row move pauses 7 ms.
TEST(RunSequence, SwitchSlowsEveryRowMove) {
    for (const char* tail : {" /tolv", " /TOLV2", ""}) {
        SimulatedPc pc;
        pc.Keys().Tap(KeyPgDn, 2 * Seconds, 10 * Ms);
        RunOutcome outcome = RunViewerUntilEsc(pc, 3 * Seconds, tail);
        ASSERT_TRUE(outcome.Exited) << outcome.Why;
        size_t pauses = 0;
        for (const TraceEvent& e : EventsOf(pc, TraceKind::Interrupt)) {
            pauses += e.Number == 0x15 && e.Dx == 7000;
        }
        EXPECT_EQ(pauses, std::string(tail) == " /tolv" ? 23u : 0u) << "tail \"" << tail << "\"";
    }
}

}  // namespace

// A document of any length from one row to one segment: the first view
// shows its first 25 rows (padded ones too), End its last 23, Home its
// first 23 again, and the run ends as with the project's own.
TEST(RunSequence, AnyLengthFirstViewEndAndHome) {
    for (int rows : {1, 24, 26, 409}) {
        SimulatedPc pc;
        const std::vector<uint8_t> document = NumberedDocument(rows);
        LoadDocument(pc, document);
        pc.RecordFrames(true);
        pc.Keys().Tap(KeyEnd, 2 * Seconds, 20 * Ms);
        pc.Keys().Tap(KeyHome, 3 * Seconds, 20 * Ms);
        RunOutcome outcome = RunViewerUntilEsc(pc, 4 * Seconds);
        ASSERT_TRUE(outcome.Exited) << rows << ": " << outcome.Why;
        EXPECT_EQ(pc.ExitCode(), 0);
        auto page = [&](int64_t at, size_t bytes) {
            const DisplaySnapshot* frame = FrameShownAt(pc.Frames(), at);
            return std::vector<uint8_t>(frame->Text.begin() + DocumentPageOffset,
                                        frame->Text.begin() + DocumentPageOffset + static_cast<long>(bytes));
        };
        auto part = [&](size_t from, size_t bytes) {
            return std::vector<uint8_t>(document.begin() + static_cast<long>(from),
                                        document.begin() + static_cast<long>(from + bytes));
        };
        const size_t last = document.size() - ViewportBytes;
        EXPECT_EQ(page(1 * Seconds, FullPageBytes), part(0, FullPageBytes)) << rows << " rows: first view";
        EXPECT_EQ(page(2500 * Ms, ViewportBytes), part(last, ViewportBytes)) << rows << " rows: End";
        EXPECT_EQ(page(3500 * Ms, ViewportBytes), part(0, ViewportBytes)) << rows << " rows: Home";
        EXPECT_EQ(page(3500 * Ms, FullPageBytes).back(), document[FullPageBytes - 1]) << "rows 24-25 as first shown";
    }
}

// A group's own texts from a texts file: its title on the bar, the line of
// box characters filling the row to 79 cells, its closing lines on the
// closing screen with the switch hint after them and the cursor below.
TEST(RunSequence, OwnTextsOnTheBarAndTheClosingScreen) {
    ViewerTexts texts = ProjectTexts();
    std::string fault;
    ASSERT_TRUE(ReadTextsFile("own.txt",
                              "title: @X0Ek\xC3\xB6rv viewer\n"
                              "closing:\n"
                              "@X0Ak\xC3\xB6rv reader\n"
                              "\n"
                              "@X08code@X07@X03: kim\n",
                              texts, fault))
        << fault;
    SimulatedPc pc;
    LoadDocument(pc, NumberedDocument(60), texts);
    pc.RecordFrames(true);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    const DisplaySnapshot* bar = FrameShownAt(pc.Frames(), 1900 * Ms);
    auto cells = [](const DisplaySnapshot& display, int row, int first, int last) {
        std::string text;
        for (int column = first; column <= last; ++column) {
            text += static_cast<char>(CharacterAt(display, (row - 1) * 160, column));
        }
        return text;
    };
    EXPECT_EQ(cells(*bar, 2, 1, 16), "\xC0\xC4(k\x94rv viewer)\xC4");
    EXPECT_EQ(AttributeAt(*bar, 160, 4), 0x0E);
    EXPECT_EQ(AttributeAt(*bar, 160, 15), 0x08);
    EXPECT_EQ(cells(*bar, 2, 16, 41), std::string(26, '\xC4')) << "the line fills the row";
    EXPECT_EQ(cells(*bar, 2, 42, 44), "( [");
    EXPECT_EQ(cells(*bar, 2, 77, 80), "])\xD9 ");
    EXPECT_EQ(cells(*bar, 1, 79, 80), "\xBF ");
    const DisplaySnapshot end = pc.Display();
    EXPECT_EQ(cells(end, 1, 1, 13), "k\x94rv reader  ");
    EXPECT_EQ(AttributeAt(end, 0, 1), 0x0A);
    EXPECT_EQ(cells(end, 2, 1, 80), std::string(80, ' '));
    EXPECT_EQ(cells(end, 3, 1, 10), "code: kim ");
    EXPECT_EQ(AttributeAt(end, 320, 5), 0x03) << "a code right after a code is a code";
    EXPECT_EQ(cells(end, 5, 1, 22), "Tolv_Nfo.Exe /TOLV if ");
    EXPECT_EQ(pc.CursorRow(), 7);
    EXPECT_EQ(pc.CursorColumn(), 1);
}

// A viewer whose carried block asks for 16 background colours switches
// blink off before the first view, so the monitor shows bit 7 as a bright
// background all through; the closing screen's mode set gives blink back.
TEST(RunSequence, BrightBackgroundsWhileViewingAndBlinkBackAtExit) {
    SimulatedPc pc;
    std::vector<uint8_t> document = NumberedDocument(40);
    document[1] = 0xC7;  // row 1, column 1: light grey on bright red
    LoadDocument(pc, document, ProjectTexts(), true);
    pc.RecordFrames(true);
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    const std::vector<TraceEvent>& trace = pc.Trace();
    const auto at = [&](TraceKind kind, uint16_t number, uint16_t value) {
        return std::find_if(trace.begin(), trace.end(), [&](const TraceEvent& e) {
                   return e.Kind == kind && e.Number == number && e.Value == value;
               }) - trace.begin();
    };
    const auto blinkOff = at(TraceKind::Interrupt, 0x10, 0x1003);
    ASSERT_LT(blinkOff, static_cast<long>(trace.size()));
    EXPECT_EQ(trace[blinkOff].Bx, 0x0000);
    EXPECT_LT(blinkOff, at(TraceKind::CrtcWrite, CrtcStartAddressHigh, 0x08)) << "before the first view";
    const DisplaySnapshot* viewing = FrameShownAt(pc.Frames(), 1900 * Ms);
    ASSERT_NE(viewing, nullptr);
    EXPECT_FALSE(viewing->Blinks());
    const ScreenScan scan = ScanOf(*viewing);
    EXPECT_TRUE(scan[0].BrightBackgrounds);
    EXPECT_EQ(scan[0].Cells[1], 0xC7);
    EXPECT_EQ(viewing->Background(0xC7), 0x0C);
    EXPECT_TRUE(pc.Display().Blinks()) << "blink is back after the closing screen";
    EXPECT_EQ(pc.AttributeMode(), Mode3AttributeMode);
}

// The project's own viewer leaves blink as it is.
TEST(RunSequence, TheProjectsViewerLeavesBlinkAlone) {
    SimulatedPc pc;
    RunOutcome outcome = RunViewerUntilEsc(pc, 2 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    for (const TraceEvent& event : EventsOf(pc, TraceKind::Interrupt)) {
        EXPECT_NE(event.Value, 0x1003);
    }
}
