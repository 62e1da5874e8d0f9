#include "platform/sim/dos_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/crtc.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/support/sim_test_support.h"

namespace {

// DOS services 35h and 25h read and change the vector table, 33h the break
// checking flag; the exit puts back 22h to 24h as the PSP kept them at the
// program's start, and nothing else.
TEST(SimulatedDos, VectorsBreakFlagAndWhatTheExitPutsBack) {
    SimulatedPc pc;
    pc.SetBreakChecking(true);
    pc.Vectors().Set(0x24, {0x1111, 0x2222});
    std::array<FarPointer, 256> before = pc.Vectors().All();
    SetActivePc(&pc);
    pc.StartProgram();
    EXPECT_EQ(GetVector(0x24), (FarPointer{0x1111, 0x2222}));
    for (uint8_t vector : {0x1B, 0x22, 0x23, 0x24, 0x2F}) {
        SetVector(vector, {0x0042, 0x3333});
    }
    EXPECT_EQ(GetVector(0x2F), (FarPointer{0x0042, 0x3333}));
    Registers get = {0x3300, 0, 0, 0, 0};
    DosCall(get);
    EXPECT_EQ(get.Dx & 0xFF, 1);
    Registers off = {0x3301, 0, 0, 0x0000, 0};
    DosCall(off);
    EXPECT_FALSE(pc.BreakChecking());
    EXPECT_THROW(ExitToDos(5), ProgramExit);
    SetActivePc(nullptr);
    for (int vector = 0; vector < 256; ++vector) {
        bool putBack = vector >= 0x22 && vector <= 0x24;
        bool changed = putBack || vector == 0x1B || vector == 0x2F;
        FarPointer want = changed && !putBack ? FarPointer{0x0042, 0x3333} : before[vector];
        EXPECT_EQ(pc.Vectors().Get(static_cast<uint8_t>(vector)), want) << "vector " << std::hex << vector;
    }
    EXPECT_EQ(pc.ExitCode(), 5);
}

// DOS writes at most 126 bytes of tail after the length byte, then a
// carriage return, whatever the shell was given.
TEST(SimulatedDos, CommandTailAsThePspHoldsIt) {
    for (size_t length : {size_t{0}, size_t{5}, size_t{126}, size_t{127}, size_t{200}}) {
        DosModel dos;
        dos.SetCommandTail(std::string(length, 'x'));
        const uint8_t* tail = dos.CommandTail();
        const size_t kept = std::min<size_t>(length, 126);
        EXPECT_EQ(tail[0], kept) << length;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail + 1), kept), std::string(kept, 'x')) << length;
        EXPECT_EQ(tail[kept + 1], 0x0D) << length;
    }
}

}  // namespace
