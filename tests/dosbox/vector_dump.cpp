// VECTORS.EXE: prints what the DOSBox suite compares before and after the
// viewer: the interrupt vectors a program of this kind may change (the
// keyboard, Ctrl-Break, the timer tick, Ctrl-C, the critical error handler,
// the multiplex interrupt), one "vector NNh SEGM:OFFS" line each, DOS
// break checking as "break on" or "break off", and the VGA state a viewer
// may change to show a document's own look: the attribute controller's
// registers 00h-14h, the sequencer's clocking mode and character map
// select, Miscellaneous Output and the DAC's 256 entries.
#include "platform/dos_services.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "platform/vga_look.h"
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
    WriteText("attribute");
    for (uint8_t index = 0; index <= AttributeColourSelect; ++index) {
        PortIn(InputStatus1Port);
        PortOut(AttributeIndexPort, static_cast<uint8_t>(index | AttributeScreenOn));
        WriteText(" ");
        WriteHex(PortIn(AttributeReadPort), 2);
    }
    PortIn(InputStatus1Port);
    WriteText("\r\nsequencer");
    const uint8_t sequencer[] = {SequencerClockingMode, SequencerCharacterMaps};
    for (uint8_t index : sequencer) {
        PortOut(SequencerIndexPort, index);
        WriteText(" ");
        WriteHex(PortIn(SequencerDataPort), 2);
    }
    WriteText("\r\nmisc output ");
    WriteHex(PortIn(MiscOutputReadPort), 2);
    PortOut(DacReadIndexPort, 0);
    for (int entry = 0; entry < 256; ++entry) {
        WriteText(entry % 16 == 0 ? "\r\ndac " : " ");
        for (int component = 0; component < 3; ++component) WriteHex(PortIn(DacDataPort), 2);
    }
    WriteText("\r\n");
    ExitToDos(0);
}
