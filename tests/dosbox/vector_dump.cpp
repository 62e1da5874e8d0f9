// VECTORS.EXE: prints what the DOSBox suite compares before and after the
// viewer: the interrupt vectors a program of this kind may change (the
// keyboard, Ctrl-Break, the timer tick, Ctrl-C, the critical error handler,
// the multiplex interrupt), one "vector NNh SEGM:OFFS" line each, and DOS
// break checking as "break on" or "break off".
#include "platform/machine.h"
#include "tests/dosbox/dos_text.h"

namespace {

const uint8_t DumpedVectors[] = {0x09, 0x1B, 0x1C, 0x23, 0x24, 0x2F};

}  // namespace

extern "C" void ProgramEntry() {
    for (uint8_t vector : DumpedVectors) {
        // DOS service 35h: the vector of interrupt AL in ES:BX.
        uint16_t offset, segment;
        asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%cx\n\tpopw %%es"
                     : "=b"(offset), "=c"(segment)
                     : "a"(static_cast<uint16_t>(0x3500 | vector))
                     : "memory", "cc");
        WriteText("vector ");
        WriteHex(vector, 2);
        WriteText("h ");
        WriteHex(segment, 4);
        WriteText(":");
        WriteHex(offset, 4);
        WriteText("\r\n");
    }
    // DOS service 33h, 00h: break checking in DL.
    uint16_t flag;
    asm volatile("int $0x21" : "=d"(flag) : "a"(static_cast<uint16_t>(0x3300)), "d"(0) : "memory", "cc");
    WriteText((flag & 0xFF) ? "break on\r\n" : "break off\r\n");
    ExitToDos(0);
}
