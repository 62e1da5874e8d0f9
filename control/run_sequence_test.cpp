#include "control/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/navigation.h"
#include "decoration/status_bar.h"
#include "document/viewport.h"
#include "platform/sim/monitor.h"
#include "platform/vga.h"
#include "tests/support/sim_test_support.h"

namespace {

std::vector<uint8_t> Prefixed(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

TEST(UpperCaseAscii, ChangesOnlySmallAsciiLetters) {
    std::string in = std::string("az{`@[AZ09 ") + "\x80\xE1\xFF";
    std::string want = std::string("AZ{`@[AZ09 ") + "\x80\xE1\xFF";
    std::vector<uint8_t> out(256, 0xAA);
    UpperCaseAscii(Prefixed(in).data(), out.data());
    ASSERT_EQ(out[0], want.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + 1), want.size()), want);
    EXPECT_EQ(out[want.size() + 1], 0xAA) << "nothing written past the text";
}

struct SwitchCase {
    const char* Name;
    const char* Tail;
    bool Slow;
};

class SlowSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(SlowSwitch, OnlyTheFirstWordDecides) {
    EXPECT_EQ(FirstArgumentIsSlowSwitch(Prefixed(GetParam().Tail).data()), GetParam().Slow)
        << "tail \"" << GetParam().Tail << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Tails, SlowSwitch,
    testing::Values(SwitchCase{"Capitals", " /TOLV", true}, SwitchCase{"SmallLetters", " /tolv", true},
                    SwitchCase{"MixedCase", " /ToLv", true}, SwitchCase{"NoBlankBefore", "/TOLV", true},
                    SwitchCase{"TabsAndBlanksBefore", " \t  /tolv", true},
                    SwitchCase{"SecondArgumentAfter", " /TOLV rest", true},
                    SwitchCase{"ControlByteEndsTheWord", " /TOLV\x01x", true},
                    SwitchCase{"LetterAppended", " /TOLVX", false}, SwitchCase{"LetterMissing", " /TOL", false},
                    SwitchCase{"NoSlash", " TOLV", false}, SwitchCase{"HyphenForSlash", " -TOLV", false},
                    SwitchCase{"EmptyTail", "", false}, SwitchCase{"BlanksOnly", "   ", false},
                    SwitchCase{"SecondArgument", " x /TOLV", false}, SwitchCase{"Quoted", " \"/TOLV\"", false},
                    SwitchCase{"HighByteAppended", " /TOLV\xE1", false}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.Name); });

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
    KeyboardModel& keys = pc.Keys();
    keys.Press(KeyControl, 1500 * Ms);
    keys.Tap(KeyBreak, 1600 * Ms);
    keys.Tap(KeyC, 1800 * Ms);
    keys.Release(KeyControl, 1900 * Ms);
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
