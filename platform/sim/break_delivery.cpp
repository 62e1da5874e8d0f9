#include "platform/sim/break_delivery.h"

#include <cstdio>

namespace {

std::string Address(FarPointer pointer) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", pointer.Segment, pointer.Offset);
    return text;
}

}  // namespace

uint8_t DeliverBreak(const InterruptVectorTable& vectors, bool controlBreak) {
    if (controlBreak) {
        const FarPointer handler = vectors.Get(VectorControlBreak);
        if (handler == ProgramIgnoringHandler) {
            return VectorControlBreak;
        }
        if (handler != DosControlBreakHandler) {
            throw ProgramTerminated("interrupt 1Bh leads to " + Address(handler) + ", where no handler is");
        }
    }
    // Interrupt 23h: the shell's handler ends the program.
    const FarPointer handler = vectors.Get(VectorControlC);
    if (handler == ProgramIgnoringHandler) {
        return VectorControlC;
    }
    if (handler == ShellControlCHandler) {
        throw ProgramTerminated("Ctrl-Break or Ctrl-C ended the program");
    }
    throw ProgramTerminated("interrupt 23h leads to " + Address(handler) + ", where no handler is");
}
