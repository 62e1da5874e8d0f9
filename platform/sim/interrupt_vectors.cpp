/*
 * Every entry first gets the address of a return-only BIOS handler, then the vectors with an owner
 * are overwritten, so the fill must come first.
 */
#include "platform/sim/interrupt_vectors.h"

namespace {

// The BIOS's handler that only returns, where every vector nobody took
// points.
constexpr FarPointer BiosDummyHandler = {0xFF53, 0xF000};

}  // namespace

InterruptVectorTable::InterruptVectorTable() {
    Vectors.fill(BiosDummyHandler);
    Vectors[VectorKeyboard] = {0xE987, 0xF000};
    Vectors[0x10] = {0xF065, 0xF000};
    Vectors[0x15] = {0xF859, 0xF000};
    Vectors[0x16] = {0xE82E, 0xF000};
    // SimulatedPc::OnBreak recognises this exact address and goes on to interrupt 23h.
    Vectors[VectorControlBreak] = DosControlBreakHandler;
    Vectors[0x21] = {0x40F8, 0x0119};
    Vectors[VectorTerminate] = {0x02B1, 0x0A2F};
    Vectors[VectorControlC] = ShellControlCHandler;
    Vectors[VectorCriticalError] = {0x0130, 0x0A2F};
    Vectors[VectorMultiplex] = {0x1A67, 0x0119};
}
