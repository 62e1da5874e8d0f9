#include "control/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control/navigation.h"
#include "document/viewport.h"
#include "platform/sim/monitor.h"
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
    testing::Values(SwitchCase{" /TOLV", true}, SwitchCase{" /tolv", true}, SwitchCase{" /ToLv", true},
                    SwitchCase{"/TOLV", true}, SwitchCase{" \t  /tolv", true}, SwitchCase{" /TOLV rest", true},
                    SwitchCase{" /TOLV\x01x", true}, SwitchCase{" /TOLVX", false}, SwitchCase{" /TOL", false},
                    SwitchCase{" TOLV", false}, SwitchCase{" -TOLV", false}, SwitchCase{"", false},
                    SwitchCase{"   ", false}, SwitchCase{" x /TOLV", false}, SwitchCase{" \"/TOLV\"", false},
                    SwitchCase{" /TOLV\xE1", false}));

// A 16-bit value as four hex digits.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// The events that make up the run sequence, one line each; the status bar's
// register steps, delays, keyboard calls, the writer's cells and cursor
// placement are left out here (their own tests cover them).
std::vector<std::string> Phases(const SimulatedPc& pc) {
    std::vector<std::string> lines;
    for (const TraceEvent& e : pc.Trace()) {
        switch (e.Kind) {
        case TraceKind::Interrupt:
            if (e.Number == 0x2F || (e.Number == 0x10 && (e.Value >> 8) != 0x02)) {
                lines.push_back("int " + Hex4(e.Number).substr(2) + "h AX=" + Hex4(e.Value) + " BX=" + Hex4(e.Bx) +
                                " CX=" + Hex4(e.Cx) + " DX=" + Hex4(e.Dx));
            }
            break;
        case TraceKind::CrtcWrite:
            if (e.Number == 0x0C || e.Number == 0x0D) {
                lines.push_back("crtc " + Hex4(e.Number).substr(2) + "=" + Hex4(e.Value).substr(2));
            }
            break;
        case TraceKind::TextMove:
            if (e.Value > 2 && (lines.empty() || lines.back() != "view " + Hex4(e.Number) + "+" + std::to_string(e.Value))) {
                lines.push_back("view " + Hex4(e.Number) + "+" + std::to_string(e.Value));
            }
            break;
        case TraceKind::HoldBreak:
            lines.push_back("hold break");
            break;
        case TraceKind::Exit:
            lines.push_back("exit " + std::to_string(e.Value));
            break;
        default:
            break;
        }
    }
    return lines;
}

TEST(RunSequence, PhasesInOrderWithTheirValues) {
    SimulatedPc pc;
    pc.SetCell(0, ' ', 0x1E);  // the attribute under the cursor at start
    pc.Keys().Tap(KeyDown, 2 * Seconds, 10 * Ms);
    RunOutcome outcome = RunViewerUntilEsc(pc, 3 * Seconds);
    ASSERT_TRUE(outcome.Exited) << outcome.Why;
    std::vector<std::string> want = {
        "int 10h AX=0F00 BX=0000 CX=0000 DX=0000",  // console start-up: the mode
        "int 10h AX=0800 BX=0000 CX=0000 DX=0000",  // and the attribute under the cursor
        "int 2Fh AX=1681 BX=0000 CX=0000 DX=0000",
        "int 2Fh AX=168B BX=0000 CX=0000 DX=0000",
        "int 10h AX=0100 BX=0000 CX=2000 DX=0000",
        "hold break",
        "int 10h AX=0600 BX=1E00 CX=0000 DX=184F",
        "crtc 0D=00",
        "crtc 0C=08",
        "view 1000+4000",
        "view 1000+3680",
        "int 10h AX=0600 BX=0800 CX=0000 DX=184F",  // in the bar's last colour
        "int 10h AX=0003 BX=0000 CX=0000 DX=0000",
        "int 10h AX=0100 BX=0000 CX=0C0D DX=0000",
        "int 2Fh AX=1682 BX=0000 CX=0000 DX=0000",
        "exit 0",
    };
    std::vector<std::string> got = Phases(pc);
    EXPECT_EQ(got, want);
    EXPECT_EQ(pc.ExitCode(), 0);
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
