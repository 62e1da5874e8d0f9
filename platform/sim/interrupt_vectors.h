// The interrupt vector table of the simulated PC (0000:0000, 256 far
// pointers) as the BIOS, DOS and the command shell leave it when a program
// starts, and the handlers the simulated machine knows by their address.
#pragma once

#include <stdint.h>

#include <array>

#include "platform/machine.h"

constexpr uint8_t VectorKeyboard = 0x09;
constexpr uint8_t VectorControlBreak = 0x1B;
constexpr uint8_t VectorTimerTick = 0x1C;
constexpr uint8_t VectorTerminate = 0x22;
constexpr uint8_t VectorControlC = 0x23;
constexpr uint8_t VectorCriticalError = 0x24;
constexpr uint8_t VectorMultiplex = 0x2F;

// Where the simulated program is loaded: its PSP segment, its code one
// paragraph block above, and its handler that only returns (what
// IgnoringHandler hands out).
constexpr uint16_t ProgramPspSegment = 0x0B3E;
constexpr FarPointer ProgramIgnoringHandler = {0x0042, 0x0B4E};

// DOS's own Ctrl-Break handler at 1Bh (it makes DOS raise 23h) and the
// command shell's Ctrl-C handler at 23h (it ends the running program).
constexpr FarPointer DosControlBreakHandler = {0x0D0C, 0x0070};
constexpr FarPointer ShellControlCHandler = {0x0125, 0x0A2F};

inline bool operator==(FarPointer a, FarPointer b) {
    return a.Offset == b.Offset && a.Segment == b.Segment;
}
inline bool operator!=(FarPointer a, FarPointer b) {
    return !(a == b);
}

class InterruptVectorTable {
public:
    // The table as a PC with DOS and its shell leaves it for a program.
    InterruptVectorTable();
    FarPointer Get(uint8_t vector) const { return Vectors[vector]; }
    void Set(uint8_t vector, FarPointer handler) { Vectors[vector] = handler; }
    const std::array<FarPointer, 256>& All() const { return Vectors; }

private:
    std::array<FarPointer, 256> Vectors;
};
