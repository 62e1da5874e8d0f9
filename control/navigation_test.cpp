#include "control/navigation.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/viewport.h"
#include "tests/support/sim_test_support.h"

namespace {

std::vector<int> Repeat(int offset, int times) {
    return std::vector<int>(static_cast<size_t>(times), offset);
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int> RowsFrom(int start, int step, int count) {
    std::vector<int> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back(start + step * i);
    }
    return rows;
}

struct StepCase {
    const char* Name;
    KeyId Key;
    int Start;
    std::vector<int> Views;  // the document offsets shown, in order
};

// One short tap (shorter than a page step, longer than nothing) of a key
// that pages or stays at a bound, then Esc.
class SingleStep : public testing::TestWithParam<StepCase> {};

TEST_P(SingleStep, ShowsExactlyTheseViews) {
    const StepCase& c = GetParam();
    SimulatedPc pc;
    pc.SetTimeLimit(5 * Seconds);
    ViewLog log;
    log.Attach(pc);
    pc.Keys().Tap(c.Key, 10 * Ms, 20 * Ms);
    pc.Keys().Tap(KeyEsc, 1 * Seconds, 20 * Ms);
    ASSERT_TRUE(RunNavigationFrom(pc, c.Start));
    EXPECT_EQ(log.Offsets, c.Views);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SingleStep,
    testing::Values(
        StepCase{"UpAtTopCopiesNothing", KeyUp, 0, {}},
        StepCase{"DownAtBottomCopiesNothing", KeyDown, 16960, {}},
        StepCase{"PageDownNearTheEnd", KeyPgDn, 13120, Join({13280, 13440}, Repeat(16960, 21))},
        StepCase{"PageDownFromTheTop", KeyPgDn, 0, RowsFrom(0, 160, 23)},
        StepCase{"PageDownAtTheEndShowsTheEnd", KeyPgDn, 16960, Repeat(16960, 23)},
        StepCase{"PageUpFromOnePage", KeyPgUp, 3680, Join({3520}, Repeat(0, 22))},
        StepCase{"PageUpFromLessThanAPage", KeyPgUp, 3520, Repeat(0, 23)},
        StepCase{"PageUpFromTheEnd", KeyPgUp, 16960, RowsFrom(16960, -160, 23)},
        StepCase{"GreyPageDownIsPageDown", KeyGreyPgDn, 0, RowsFrom(0, 160, 23)}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.Name; });

// A held Up or Down moves one row per displayed frame, each move right at
// the start of a vertical retrace, whatever the typematic rate.
TEST(Navigation, HeldKeyMovesOneRowPerFrame) {
    for (KeyId key : {KeyDown, KeyGreyDown}) {
        SimulatedPc pc;
        pc.SetTimeLimit(5 * Seconds);
        ViewLog log;
        log.Attach(pc);
        pc.Keys().Press(key, 10 * Ms);
        pc.Keys().Release(key, 1010 * Ms);
        pc.Keys().Tap(KeyEsc, 2 * Seconds);
        ASSERT_TRUE(RunNavigationFrom(pc, 0));
        ASSERT_GE(log.Offsets.size(), 69u);
        ASSERT_LE(log.Offsets.size(), 72u);
        for (size_t i = 0; i < log.Offsets.size(); ++i) {
            EXPECT_EQ(log.Offsets[i], static_cast<int>(160 * (i + 1)));
            EXPECT_TRUE(SimulatedPc::InRetrace(log.TimesNs[i])) << "move " << i;
            if (i > 0) {
                EXPECT_EQ(SimulatedPc::FrameAt(log.TimesNs[i]), SimulatedPc::FrameAt(log.TimesNs[i - 1]) + 1);
            }
        }
        EXPECT_EQ(Program.ViewPosition, static_cast<int32_t>(160 * log.Offsets.size()));
    }
}

// A page step is 23 moves on 23 successive retraces; nothing read during it
// stops it, so an Esc tapped and released meanwhile is lost.
TEST(Navigation, PageStepTakesTwentyThreeFramesAndSwallowsATappedEsc) {
    SimulatedPc pc;
    pc.SetTimeLimit(3 * Seconds);
    ViewLog log;
    log.Attach(pc);
    pc.Keys().Tap(KeyPgDn, 10 * Ms, 20 * Ms);
    pc.Keys().Tap(KeyEsc, 100 * Ms, 30 * Ms);
    EXPECT_FALSE(RunNavigationFrom(pc, 0)) << "the tapped Esc must not end the loop";
    ASSERT_EQ(log.Offsets.size(), 23u);
    for (size_t i = 1; i < 23; ++i) {
        EXPECT_EQ(SimulatedPc::FrameAt(log.TimesNs[i]), SimulatedPc::FrameAt(log.TimesNs[0]) + static_cast<int64_t>(i));
    }
    EXPECT_TRUE(pc.Keys().BufferEmpty());
}

// Home and End show their view at once, without waiting for a retrace, on
// every pass while the key is held.
TEST(Navigation, HomeAndEndJumpWithoutWaiting) {
    struct JumpCase {
        KeyId Key;
        int Start;
        int View;
    };
    for (JumpCase c : {JumpCase{KeyHome, 8000, 0}, JumpCase{KeyEnd, 160, 16960}, JumpCase{KeyGreyEnd, 0, 16960}}) {
        SimulatedPc pc;
        pc.SetTimeLimit(3 * Seconds);
        ViewLog log;
        log.Attach(pc);
        pc.Keys().Tap(c.Key, 10 * Ms, 30 * Ms);
        pc.Keys().Tap(KeyEsc, 500 * Ms);
        ASSERT_TRUE(RunNavigationFrom(pc, c.Start));
        ASSERT_GE(log.Offsets.size(), 10u) << "held for two frames, shown on every pass";
        EXPECT_EQ(log.Offsets, Repeat(c.View, static_cast<int>(log.Offsets.size())));
        EXPECT_LT(log.TimesNs[1] - log.TimesNs[0], FrameNs / 4);
        EXPECT_EQ(Program.ViewPosition, c.View);
    }
}

// Up and Down pace themselves even where they cannot move: the retrace wait
// and the keyboard flush still happen.
TEST(Navigation, UpAtTheTopStillWaitsAndFlushes) {
    SimulatedPc pc;
    pc.SetTimeLimit(3 * Seconds);
    pc.Keys().Press(KeyUp, 10 * Ms);
    pc.Keys().Release(KeyUp, 610 * Ms);
    pc.Keys().Tap(KeyEsc, 1 * Seconds);
    ASSERT_TRUE(RunNavigationFrom(pc, 0));
    EXPECT_TRUE(EventsOf(pc, TraceKind::TextMove).empty());
    // The typematic repeats of the held key never pile up in the buffer.
    EXPECT_TRUE(pc.Keys().BufferEmpty());
    EXPECT_EQ(pc.Keys().DroppedKeys(), 0);
}

// A short tap on Down moves the view on every pass until its break code
// arrives, so it can move by several rows.
TEST(Navigation, ShortTapCanMoveSeveralRows) {
    SimulatedPc pc;
    pc.SetTimeLimit(3 * Seconds);
    ViewLog log;
    log.Attach(pc);
    pc.Keys().Tap(KeyDown, 10 * Ms, 60 * Ms);
    pc.Keys().Tap(KeyEsc, 1 * Seconds);
    ASSERT_TRUE(RunNavigationFrom(pc, 0));
    EXPECT_GE(log.Offsets.size(), 3u);
    EXPECT_LE(log.Offsets.size(), 5u);
}

// Only the Esc make code ends the loop: its break code, the prefix of the
// grey keys, and whatever the controller delivered last before the program
// started are all ignored.
TEST(Navigation, OnlyTheEscMakeCodeEnds) {
    for (uint8_t latch : {uint8_t{0x81}, uint8_t{0x9C}, uint8_t{0xE0}, uint8_t{0xD0}}) {
        SimulatedPc pc;
        pc.SetTimeLimit(200 * Ms);
        pc.SetKeyboardLatch(latch);
        EXPECT_FALSE(RunNavigationFrom(pc, 0)) << "latch " << int(latch);
        EXPECT_TRUE(EventsOf(pc, TraceKind::TextMove).empty());
    }
    SimulatedPc pc;
    pc.SetTimeLimit(1 * Seconds);
    pc.Keys().Press(KeyEsc, 50 * Ms);
    EXPECT_TRUE(RunNavigationFrom(pc, 0));
    EXPECT_LT(pc.Now(), 52 * Ms);
}

// Keys that do nothing are still drained, one per pass, so the BIOS buffer
// never overflows while the loop idles.
TEST(Navigation, IdleLoopDrainsTypedKeys) {
    SimulatedPc pc;
    pc.SetTimeLimit(3 * Seconds);
    pc.Keys().Type("abcdefghijklmnopqrstuvwxyz0123456789", 10 * Ms, 20 * Ms);
    pc.Keys().Tap(KeyEsc, 2 * Seconds);
    ASSERT_TRUE(RunNavigationFrom(pc, 0));
    EXPECT_TRUE(pc.Keys().BufferEmpty());
    EXPECT_EQ(pc.Keys().DroppedKeys(), 0);
}

// Under the slow switch every row move pauses 7 ms after its retrace wait; a held
// key still moves at most a row a frame.
TEST(Navigation, SlowScrollPausesEveryRowMove) {
    SimulatedPc pc;
    pc.SetTimeLimit(3 * Seconds);
    ViewLog log;
    log.Attach(pc);
    pc.Keys().Tap(KeyPgDn, 10 * Ms, 20 * Ms);
    pc.Keys().Tap(KeyEsc, 2 * Seconds);
    ASSERT_TRUE(RunNavigationFrom(pc, 0, true));
    ASSERT_EQ(log.Offsets, RowsFrom(0, 160, 23));
    std::vector<int64_t> pauses;
    for (const TraceEvent& e : EventsOf(pc, TraceKind::Interrupt)) {
        if (e.Number == 0x15) {
            EXPECT_EQ(e.Value, 0x8600);
            EXPECT_EQ((e.Cx << 16) | e.Dx, 7000);
            EXPECT_TRUE(SimulatedPc::InRetrace(e.TimeNs)) << "the pause follows the retrace wait";
            pauses.push_back(e.TimeNs);
        }
    }
    ASSERT_EQ(pauses.size(), 23u);
    for (size_t i = 0; i < pauses.size(); ++i) {
        EXPECT_GE(log.TimesNs[i] - pauses[i], 7 * Ms) << "move " << i;
        EXPECT_LT(log.TimesNs[i] - pauses[i], 8 * Ms) << "move " << i;
    }
}

}  // namespace

namespace {

// Letters typed while a page step scrolls are taken out of the BIOS buffer
// as the step goes: none is dropped for a full buffer, the step makes all
// its 23 moves, and when it ends the buffer is empty.
TEST(Navigation, PageStepEmptiesTheKeyboardBufferAsItGoes) {
    SimulatedPc pc;
    pc.SetTimeLimit(3 * Seconds);
    std::vector<int> views;
    size_t waitingAtLastMove = SIZE_MAX;
    pc.WatchTextMoves([&](uint16_t, const uint8_t* source, uint16_t count) {
        views.push_back(DocumentOffsetOf(pc.CarriedDocument(), source, count));
        waitingAtLastMove = pc.Keys().BufferContents().size();
    });
    pc.Keys().Tap(KeyPgDn, 10 * Ms, 20 * Ms);
    pc.Keys().Type("thequickbrownfoxjumps", 30 * Ms, 12 * Ms);
    pc.Keys().Tap(KeyEsc, 1 * Seconds);
    ASSERT_TRUE(RunNavigationFrom(pc, 0));
    EXPECT_EQ(views, RowsFrom(0, 160, 23));
    EXPECT_EQ(pc.Keys().DroppedKeys(), 0);
    EXPECT_EQ(waitingAtLastMove, 0u);
    EXPECT_TRUE(pc.Keys().BufferEmpty());
}

}  // namespace

// Documents of other lengths: the bounds follow the document's length as
// they follow 129 rows. A document shorter than a page is carried padded
// to 25 rows, whose last view is 320 (rows 3 to 25); 26 rows end at 480;
// 409 rows, the most one segment holds, at 61760.
struct LengthCase {
    const char* Name;
    int Rows;
    KeyId Key;
    int Start;
    std::vector<int> Views;  // the document offsets shown, in order
};

class AnyLength : public testing::TestWithParam<LengthCase> {};

TEST_P(AnyLength, ShowsExactlyTheseViews) {
    const LengthCase& c = GetParam();
    SimulatedPc pc;
    LoadDocument(pc, NumberedDocument(c.Rows));
    pc.SetTimeLimit(5 * Seconds);
    pc.Keys().Tap(c.Key, 10 * Ms, 20 * Ms);
    pc.Keys().Tap(KeyEsc, 1 * Seconds, 20 * Ms);
    ASSERT_TRUE(RunNavigationFrom(pc, c.Start));
    const std::vector<int> views = ViewOffsets(pc);
    if (c.Key.Code == KeyHome.Code || c.Key.Code == KeyEnd.Code) {
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views, Repeat(c.Views[0], static_cast<int>(views.size()))) << "shown on every pass while held";
    } else {
        EXPECT_EQ(views, c.Views);
    }
    for (int view : views) EXPECT_LE(view + ViewportBytes, static_cast<int>(pc.CarriedDocument().size()));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, AnyLength,
    testing::Values(
        LengthCase{"OneRowUpAtTop", 1, KeyUp, 0, {}},
        LengthCase{"OneRowDownToTheLast", 1, KeyDown, 160, {320}},
        LengthCase{"OneRowDownAtTheLast", 1, KeyDown, 320, {}},
        LengthCase{"OneRowPageDownJumpsToTheLast", 1, KeyPgDn, 0, Repeat(320, 23)},
        LengthCase{"OneRowPageUpJumpsToTheTop", 1, KeyPgUp, 320, Repeat(0, 23)},
        LengthCase{"OneRowHome", 1, KeyHome, 320, {0}},
        LengthCase{"OneRowEnd", 1, KeyEnd, 0, {320}},
        LengthCase{"TwentyFourRowsDownAtTheLast", 24, KeyDown, 320, {}},
        LengthCase{"TwentyFourRowsPageDown", 24, KeyPgDn, 160, Repeat(320, 23)},
        LengthCase{"TwentyFourRowsEnd", 24, KeyEnd, 0, {320}},
        LengthCase{"TwentySixRowsDownToTheLast", 26, KeyDown, 320, {480}},
        LengthCase{"TwentySixRowsDownAtTheLast", 26, KeyDown, 480, {}},
        LengthCase{"TwentySixRowsPageDownJumpsToTheLast", 26, KeyPgDn, 0, Repeat(480, 23)},
        LengthCase{"TwentySixRowsPageUpJumpsToTheTop", 26, KeyPgUp, 480, Repeat(0, 23)},
        LengthCase{"TwentySixRowsUpAtTop", 26, KeyUp, 0, {}},
        LengthCase{"TwentySixRowsEnd", 26, KeyEnd, 0, {480}},
        LengthCase{"TwentySixRowsHome", 26, KeyHome, 480, {0}},
        LengthCase{"LongestPageDownFromTheTop", 409, KeyPgDn, 0, RowsFrom(0, 160, 23)},
        LengthCase{"LongestPageDownNearTheEnd", 409, KeyPgDn, 57920, Join({58080, 58240}, Repeat(61760, 21))},
        LengthCase{"LongestPageUpFromTheEnd", 409, KeyPgUp, 61760, RowsFrom(61760, -160, 23)},
        LengthCase{"LongestDownToTheLast", 409, KeyDown, 61600, {61760}},
        LengthCase{"LongestDownAtTheLast", 409, KeyDown, 61760, {}},
        LengthCase{"LongestUpAtTop", 409, KeyUp, 0, {}},
        LengthCase{"LongestEnd", 409, KeyEnd, 0, {61760}},
        LengthCase{"LongestHome", 409, KeyHome, 61760, {0}}),
    [](const testing::TestParamInfo<LengthCase>& info) { return info.param.Name; });
