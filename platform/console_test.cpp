#include "platform/console.h"

#include <gtest/gtest.h>

#include "tests/support/sim_test_support.h"

namespace {

// The runtime's start-up keeps modes 0 to 3 and 7 and replaces any other
// with text mode 3; the attribute under the cursor, bit 7 cleared, becomes
// current and normal.
TEST(Console, StartUpModeAndAttribute) {
    struct Case {
        uint8_t Mode;
        bool SetsMode3;
    };
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{7, false},
                   Case{4, true}, Case{6, true}, Case{0x13, true}}) {
        SimulatedPc pc;
        pc.SetStartMode(c.Mode);
        pc.SetCursor(10, 5);
        pc.SetCell((5 - 1) * 160 + (10 - 1) * 2, 'A', 0x9E);
        SetActivePc(&pc);
        ResetProgramState();
        StartConsole();
        SetActivePc(nullptr);
        bool setMode = false;
        for (const TraceEvent& e : EventsOf(pc, TraceKind::Interrupt)) {
            setMode |= e.Number == 0x10 && e.Value == 0x0003;
        }
        EXPECT_EQ(setMode, c.SetsMode3) << "mode " << int(c.Mode);
        // After a mode set the cursor is home on a blank in 07h.
        uint8_t want = c.SetsMode3 ? 0x07 : 0x1E;
        EXPECT_EQ(CurrentAttribute, want) << "mode " << int(c.Mode);
        EXPECT_EQ(NormalAttribute, want) << "mode " << int(c.Mode);
    }
}

TEST(Console, ClearFillsTheScreenInTheCurrentAttribute) {
    SimulatedPc pc;
    SetActivePc(&pc);
    pc.SetCursor(40, 12);
    for (uint16_t offset = 0; offset < 0x2000; offset += 2) {
        pc.SetCell(offset, 'z', 0x21);
    }
    CurrentAttribute = 0x1E;
    ClearScreen();
    SetActivePc(nullptr);
    for (int i = 0; i < 4000; i += 2) {
        ASSERT_EQ(pc.TextMemory()[i], ' ') << i;
        ASSERT_EQ(pc.TextMemory()[i + 1], 0x1E) << i;
    }
    EXPECT_EQ(pc.TextMemory()[0x1000], 'z') << "only page 0 is cleared";
    EXPECT_EQ(pc.CursorColumn(), 1);
    EXPECT_EQ(pc.CursorRow(), 1);
}

TEST(Console, ModeSetReturnsToTheNormalAttribute) {
    SimulatedPc pc;
    SetActivePc(&pc);
    NormalAttribute = 0x1E;
    CurrentAttribute = 0x4F;
    SetTextMode3();
    SetActivePc(nullptr);
    EXPECT_EQ(CurrentAttribute, 0x1E);
}

TEST(Console, KeysAndDelay) {
    SimulatedPc pc;
    pc.Keys().Type("q", 1 * Ms);
    SetActivePc(&pc);
    EXPECT_FALSE(KeyPressed());
    Delay(10);
    EXPECT_GE(pc.Now(), 10 * Ms);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 0x1071);
    EXPECT_FALSE(KeyPressed());
    SetActivePc(nullptr);
}

}  // namespace
