/*
 * Runs the console runtime against a simulated PC and checks the screen, cursor, attributes, keys
 * and mode sets that result. Each test makes its machine active before calling the runtime and
 * detaches it before the machine goes out of scope. Program outlives the machines, so the
 * attribute tests set or clear it first.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/keyboard_bios.h"
#include "platform/system_bios.h"
#include "tests/support/sim_test_support.h"

namespace {

// The runtime's start-up keeps the screen only where the BIOS reports 80 x
// 25 colour text in the 16-line font and sets text mode 3 otherwise; the
// attribute under the cursor, bit 7 cleared, becomes current and normal.
TEST(Console, StartUpModeAndAttribute) {
    struct Case {
        const char* Screen;
        uint8_t Mode;
        uint16_t FontLoad;
        bool SetsMode3;
        // A second font load, made through the BIOS after the first; 0 means none. 1112h leaves 50
        // rows of the 8x8 font and 1114h brings back 25 rows of 16 lines, so that screen is kept.
        uint16_t ThenFontLoad = 0;
    };
    for (Case c : {Case{"80 x 25", 3, 0, false}, Case{"80 x 25, memory kept", 0x83, 0, false},
                   Case{"80 x 25 after 50 rows", 3, 0x1112, false, 0x1114},
                   Case{"8 x 8 font in 16-line rows", 3, 0x1102, false}, Case{"80 x 50", 3, 0x1112, true},
                   Case{"80 x 28", 3, 0x1111, true}, Case{"40 x 25", 0, 0, true}, Case{"40 x 25 colour", 1, 0, true},
                   Case{"80 x 25 grey", 2, 0, true}, Case{"monochrome", 7, 0, true}, Case{"mode 4", 4, 0, true},
                   Case{"mode 6", 6, 0, true}, Case{"mode 13h", 0x13, 0, true}}) {
        SimulatedPc pc;
        pc.SetStartMode(c.Mode, c.FontLoad);
        if (c.ThenFontLoad) {
            Registers font = {c.ThenFontLoad, 0, 0, 0, 0};
            pc.VideoBios(font);
        }
        pc.SetCursor(10, 5);
        // Offset 658, the cell under the cursor at column 10, row 5. Its 9Eh has bit 7 set, so a
        // kept screen must yield 1Eh.
        pc.SetCell((5 - 1) * 160 + (10 - 1) * 2, 'A', 0x9E);
        SetActivePc(&pc);
        ClearProgramState();
        StartConsole();
        SetActivePc(nullptr);
        bool setMode = false;
        for (const TraceEvent& e : EventsOf(pc, TraceKind::Interrupt)) {
            setMode |= e.Number == 0x10 && e.Value == 0x0003;
        }
        EXPECT_EQ(setMode, c.SetsMode3) << c.Screen;
        EXPECT_EQ(pc.VideoMode(), c.SetsMode3 ? 3 : c.Mode & 0x7F) << c.Screen;
        // After a mode set the cursor is home on a blank in 07h.
        uint8_t want = c.SetsMode3 ? 0x07 : 0x1E;
        EXPECT_EQ(Program.CurrentAttribute, want) << c.Screen;
        EXPECT_EQ(Program.NormalAttribute, want) << c.Screen;
    }
}

TEST(Console, ClearFillsTheScreenInTheCurrentAttribute) {
    SimulatedPc pc;
    SetActivePc(&pc);
    pc.SetCursor(40, 12);
    // Fills 8,192 bytes, past the 4,000 that 80 x 25 cells take, so a clear that ran on into page
    // 1 at 1000h would show.
    for (uint16_t offset = 0; offset < 0x2000; offset += 2) {
        pc.SetCell(offset, 'z', 0x21);
    }
    Program.CurrentAttribute = 0x1E;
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
    Program.NormalAttribute = 0x1E;
    Program.CurrentAttribute = 0x4F;
    SetTextMode3();
    SetActivePc(nullptr);
    EXPECT_EQ(Program.CurrentAttribute, 0x1E);
}

TEST(Console, KeysAndDelay) {
    SimulatedPc pc;
    pc.Keys().Type("q", 1 * Ms);
    SetActivePc(&pc);
    EXPECT_FALSE(KeyPressed());
    // The key is due at 1 ms, so it is absent before this wait and buffered after it.
    Delay(10);
    EXPECT_GE(pc.Now(), 10 * Ms);
    EXPECT_TRUE(KeyPressed());
    // Scan code 10h in the high byte, 'q' (71h) in the low one.
    EXPECT_EQ(ReadKey(), 0x1071);
    EXPECT_FALSE(KeyPressed());
    SetActivePc(nullptr);
}

}  // namespace
