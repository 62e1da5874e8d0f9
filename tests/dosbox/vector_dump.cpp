// VECTORS.EXE: prints what the DOSBox suite compares before and after the
// viewer: the interrupt vectors a program of this kind may change (the
// keyboard, Ctrl-Break, the timer tick, Ctrl-C, the critical error handler,
// the multiplex interrupt), one "vector NNh SEGM:OFFS" line each, and DOS
// break checking as "break on" or "break off".
#include "platform/dos_services.h"
#include "platform/machine.h"
#include "tests/dosbox/dos_text.h"

namespace {

const uint8_t DumpedVectors[] = {0x09, 0x1B, 0x1C, 0x23, 0x24, 0x2F};

}  // namespace

extern "C" void ProgramEntry() {
    for (uint8_t vector : DumpedVectors) {
        FarPointer handler = GetVector(vector);
        WriteText("vector ");
        WriteHex(vector, 2);
        WriteText("h ");
        WriteHex(handler.Segment, 4);
        WriteText(":");
        WriteHex(handler.Offset, 4);
        WriteText("\r\n");
    }
    WriteText(GetBreakChecking() ? "break on\r\n" : "break off\r\n");
    ExitToDos(0);
}
