// The simulated PC's record of what the program did, in order: each port
// write, CRT controller write, software interrupt, block move, ignored
// break and the exit, with the virtual time it happened at.
#pragma once

#include <stdint.h>

enum class TraceKind {
    PortWrite,   // Number = port, Value = byte written
    CrtcWrite,   // Number = register index, Value = register after the write
    Interrupt,   // Number = vector, Value = AX, then BX, CX, DX as passed
    TextMove,    // Number = text memory offset, Value = byte count
    DocumentMove,  // Number = document offset, Value = byte count
    BreakIgnored,  // a Ctrl-Break or Ctrl-C went to the program's handler
    Exit,        // Value = exit code
};

struct TraceEvent {
    int64_t TimeNs;
    TraceKind Kind;
    uint16_t Number;
    uint16_t Value;
    uint16_t Bx;
    uint16_t Cx;
    uint16_t Dx;
};
