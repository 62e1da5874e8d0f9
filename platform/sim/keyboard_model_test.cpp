#include "platform/sim/keyboard_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/sim_test_support.h"

namespace {

std::vector<KeyboardModel::Delivery> DrainUntil(KeyboardModel& keys, int64_t untilNs) {
    std::vector<KeyboardModel::Delivery> bytes;
    while (keys.NextDeliveryNs() <= untilNs) {
        bytes.push_back(keys.TakeDelivery());
        keys.Interpret(bytes.back().Byte);
    }
    return bytes;
}

// A grey key sends E0h before its make and its break code.
TEST(KeyboardModel, GreyKeySendsThePrefix) {
    KeyboardModel keys;
    keys.Tap(KeyGreyDown, 10 * Ms, 100 * Ms);
    std::vector<KeyboardModel::Delivery> bytes = DrainUntil(keys, 1 * Seconds);
    ASSERT_EQ(bytes.size(), 4u);
    const uint8_t want[] = {0xE0, 0x50, 0xE0, 0xD0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bytes[i].Byte, want[i]);
    }
    EXPECT_EQ(bytes[1].TimeNs - bytes[0].TimeNs, KeyboardByteGapNs);
    EXPECT_EQ(keys.Latch(), 0xD0);
    ASSERT_EQ(keys.BufferContents().size(), 1u);
    EXPECT_EQ(keys.BufferPeek(), 0x50E0);
}

// A press until read stays down, however long, until a read of port 60h
// after its make code; then its break code follows. A read before the make
// code has come lets nothing go.
TEST(KeyboardModel, APressUntilReadIsLetGoOfAtTheReadAfterIt) {
    KeyboardModel keys;
    keys.PressUntilRead(KeyGreyDown, 10 * Ms);
    keys.NoteLatchRead(5 * Ms);
    EXPECT_TRUE(keys.AwaitingRead());
    std::vector<KeyboardModel::Delivery> bytes = DrainUntil(keys, 400 * Ms);
    ASSERT_EQ(bytes.size(), 2u) << "E0h and the make code, nothing more before the read";
    EXPECT_EQ(keys.Latch(), 0x50);
    EXPECT_TRUE(keys.AwaitingRead());
    keys.NoteLatchRead(400 * Ms);
    EXPECT_FALSE(keys.AwaitingRead());
    bytes = DrainUntil(keys, 1 * Seconds);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0].Byte, 0xE0);
    EXPECT_EQ(bytes[1].Byte, 0xD0);
    EXPECT_EQ(bytes[0].TimeNs, 400 * Ms);
}

// Pressed or released again by the script, the key no longer waits for
// the read.
TEST(KeyboardModel, APressOfTheKeyTakesThePlaceOfAPressUntilRead) {
    KeyboardModel keys;
    keys.PressUntilRead(KeyDown, 10 * Ms);
    keys.Press(KeyDown, 40 * Ms);
    EXPECT_FALSE(keys.AwaitingRead());
    DrainUntil(keys, 100 * Ms);
    keys.NoteLatchRead(100 * Ms);
    std::vector<KeyboardModel::Delivery> bytes = DrainUntil(keys, 300 * Ms);
    EXPECT_TRUE(bytes.empty()) << "held: no break code";
}

// However short the tap, its break code follows its make code a byte time
// later, so that a program polling port 60h can see the make code.
TEST(KeyboardModel, BytesKeepTheirSpacing) {
    KeyboardModel keys;
    keys.Tap(KeyEsc, 10 * Ms, 1);
    keys.Tap(KeyGreyDown, 20 * Ms, 1);
    std::vector<KeyboardModel::Delivery> bytes = DrainUntil(keys, 1 * Seconds);
    ASSERT_EQ(bytes.size(), 6u);
    for (size_t i = 1; i < bytes.size(); ++i) {
        EXPECT_GE(bytes[i].TimeNs - bytes[i - 1].TimeNs, KeyboardByteGapNs) << "byte " << i;
    }
}

// Held, a key repeats its make code after the typematic delay at the
// typematic rate; the repeats stop at release.
TEST(KeyboardModel, TypematicRepeat) {
    KeyboardModel keys;
    keys.Press(KeyDown, 0);
    keys.Release(KeyDown, 1 * Seconds);
    std::vector<KeyboardModel::Delivery> bytes = DrainUntil(keys, 2 * Seconds);
    // Make at 0, repeats at 500 ms + k * 91.7 ms up to 1 s, then the break.
    ASSERT_EQ(bytes.size(), 1u + 6u + 1u);
    EXPECT_EQ(bytes[1].TimeNs, DefaultTypematicDelayNs);
    EXPECT_EQ(bytes[2].TimeNs - bytes[1].TimeNs, DefaultTypematicPeriodNs);
    EXPECT_EQ(bytes.back().Byte, 0xD0);
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i].Byte, 0x50);
    }
}

// The BIOS buffer holds 15 keys and drops what comes after.
TEST(KeyboardModel, BufferDropsOverflow) {
    KeyboardModel keys;
    keys.Type("abcdefghijklmnopq", 0, 10 * Ms);
    DrainUntil(keys, 1 * Seconds);
    EXPECT_EQ(keys.BufferContents().size(), BiosBufferKeys);
    EXPECT_EQ(keys.DroppedKeys(), 2);
    EXPECT_EQ(keys.BufferPeek(), 0x1E61);
}

// Ctrl-Break empties the buffer and leaves one zero word; Ctrl-C is 2E03h.
TEST(KeyboardModel, ControlBreakAndControlC) {
    KeyboardModel keys;
    keys.Type("ab", 0, 10 * Ms);
    keys.Press(KeyControl, 100 * Ms);
    keys.Tap(KeyC, 110 * Ms, 10 * Ms);
    keys.Tap(KeyBreak, 200 * Ms, 10 * Ms);
    std::vector<KeyboardModel::Effect> effects;
    while (keys.NextDeliveryNs() <= 1 * Seconds) {
        effects.push_back(keys.Interpret(keys.TakeDelivery().Byte));
        if (effects.back() == KeyboardModel::Effect::ControlC) {
            EXPECT_EQ(keys.BufferContents().back(), 0x2E03);
        }
    }
    EXPECT_EQ(std::count(effects.begin(), effects.end(), KeyboardModel::Effect::ControlC), 1);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), KeyboardModel::Effect::ControlBreak), 1);
    ASSERT_EQ(keys.BufferContents().size(), 1u);
    EXPECT_EQ(keys.BufferPeek(), 0x0000);
}

// A release scheduled after the clock has looked ahead for the next byte
// (as a live front end schedules keys, at "now") still comes first: the
// typematic repeat it cancels is never sent.
TEST(KeyboardModel, ReleaseScheduledLateStillComesFirst) {
    KeyboardModel keys;
    keys.Press(KeyGreyPgDn, 0);
    DrainUntil(keys, 100 * Ms);
    keys.Release(KeyGreyPgDn, 100 * Ms);
    std::vector<KeyboardModel::Delivery> bytes = DrainUntil(keys, 2 * Seconds);
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0].TimeNs, 100 * Ms);
    EXPECT_EQ(bytes[0].Byte, 0xE0);
    EXPECT_EQ(bytes[1].Byte, 0xD1);
    EXPECT_TRUE(keys.Quiet());
}

}  // namespace
