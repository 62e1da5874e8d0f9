// The raw machine on a real PC: 16-bit real mode, one segment for code,
// data, stack and the carried block, the document in a segment of its own,
// text memory at segment B800h. The software interrupts
// are in interrupts.S.
#include "platform/machine.h"

extern "C" {
// Ctrl-Break and Ctrl-C land here while the break is held (startup.S).
void BreakIgnored();
// Filled by the start-up code from PSP:0080h.
uint8_t DosCommandTail[128];
// Set by the start-up code: the segment of the carried document, from
// offset 0.
uint16_t DocumentSegment;
// Where the start-up code moved the carried block (dos.ld).
extern const uint8_t CarriedStart[];
}

namespace {

constexpr uint16_t TextSegment = 0xB800;

// DOS services of interrupt 21h, by their AX value with AL zero.
// Sets interrupt vector AL to DS:DX.
constexpr uint16_t DosSetVector = 0x2500;
// Returns interrupt vector AL in ES:BX.
constexpr uint16_t DosGetVector = 0x3500;
// Ends the program with exit code AL.
constexpr uint16_t DosExit = 0x4C00;

}  // namespace

uint8_t PortIn(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

void PortOut(uint16_t port, uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

void TextMove(uint16_t offset, const uint8_t* source, uint16_t count) {
    uint32_t destination = offset;
    uint32_t bytes = count;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+S"(source), "+D"(destination), "+c"(bytes)
                 : "r"(TextSegment)
                 : "memory");
}

void DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count) {
    uint32_t source = offset;
    uint32_t bytes = count;
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
                 : "+S"(source), "+D"(destination), "+c"(bytes)
                 : "r"(DocumentSegment)
                 : "memory");
}

const uint8_t* CarriedBlock() {
    return CarriedStart;
}

const uint8_t* CommandTail() {
    return DosCommandTail;
}

// ES:BX carries the handler back, so this is written here and not through
// the register block of DosCall.
FarPointer GetVector(uint8_t vector) {
    FarPointer pointer;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%cx\n\tpopw %%es"
                 : "=b"(pointer.Offset), "=c"(pointer.Segment)
                 : "a"(static_cast<uint16_t>(DosGetVector | vector))
                 : "memory", "cc");
    return pointer;
}

// DS:DX carries the handler, so this is written here and not through the
// register block of DosCall.
void SetVector(uint8_t vector, FarPointer handler) {
    asm volatile("pushw %%ds\n\tmovw %%cx, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(DosSetVector | vector)), "d"(handler.Offset), "c"(handler.Segment)
                 : "memory", "cc");
}

FarPointer IgnoringHandler() {
    uint16_t codeSegment;
    asm("movw %%cs, %0" : "=r"(codeSegment));
    return {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&BreakIgnored)), codeSegment};
}

void ExitToDos(uint8_t code) {
    Registers registers = {static_cast<uint16_t>(DosExit | code), 0, 0, 0, 0};
    DosCall(registers);
    __builtin_unreachable();
}
