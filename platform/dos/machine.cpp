// The raw machine on a real PC: 16-bit real mode, one segment for code,
// data, stack and the carried block, the document in a segment of its own,
// text memory at segment B800h. The interrupts whose arguments and results
// fit the register block are raised in interrupts.S; the DOS services that
// carry a far pointer (get and set a vector) and the exit are raised here,
// and the start-up code raises its own (startup.S).
#include "platform/machine.h"

#include "platform/dos_services.h"

extern "C" {
// Ctrl-Break and Ctrl-C land here while the break is held (startup.S).
void BreakIgnored();
// All three set by the start-up code before it clears the uninitialised
// data, so all are initialised data. The command tail, from PSP:0080h; byte
// aligned, as it is read a byte at a time (the compiler would give an
// array of its size 32-byte alignment, and memory the padding).
__attribute__((section(".data"), aligned(1))) uint8_t DosCommandTail[CommandTailBytes];
// The segment of the carried document, from offset 0.
__attribute__((section(".data"))) uint16_t DocumentSegment;
// The environment block's segment, from PSP:002Ch (0 for none).
__attribute__((section(".data"))) uint16_t EnvironmentSegment;
// Where the start-up code moved the carried block (dos.ld).
extern const uint8_t CarriedStart[];
}

namespace {

constexpr uint16_t TextSegment = 0xB800;

}  // namespace

uint8_t PortIn(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

void PortOut(uint16_t port, uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

// Moves double words while four bytes remain, then the last one to three
// bytes: a view is a quarter of the string steps it would be in bytes.
void TextMove(uint16_t offset, const uint8_t* source, uint16_t count) {
    uint32_t destination = offset;
    uint32_t doubleWords = count >> 2;
    asm volatile("pushw %%es\n\tmovw %w4, %%es\n\trep movsl\n\tmovl %3, %%ecx\n\trep movsb\n\tpopw %%es"
                 : "+S"(source), "+D"(destination), "+c"(doubleWords)
                 : "r"(static_cast<uint32_t>(count & 3)), "r"(TextSegment)
                 : "memory");
}

// Double words, then the last one to three bytes, as TextMove.
void DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count) {
    uint32_t source = offset;
    uint32_t doubleWords = count >> 2;
    asm volatile("pushw %%ds\n\tmovw %w4, %%ds\n\trep movsl\n\tmovl %3, %%ecx\n\trep movsb\n\tpopw %%ds"
                 : "+S"(source), "+D"(destination), "+c"(doubleWords)
                 : "r"(static_cast<uint32_t>(count & 3)), "r"(DocumentSegment)
                 : "memory");
}

// Written here rather than with the other interrupts in interrupts.S, so
// that a program that never calls it (the project's own viewer) carries
// none of it. ES is DS, where the table lies; EBP and ES are saved around
// the call, and every register the BIOS may change is taken as changed.
void VideoBiosAt(Registers& registers, const uint8_t* table) {
    uint32_t ax = registers.Ax, bx = registers.Bx, cx = registers.Cx, dx = registers.Dx;
    uint32_t si = reinterpret_cast<uintptr_t>(table);
    asm volatile("pushw %%es\n\tpushl %%ebp\n\tpushw %%ds\n\tpopw %%es\n\tmovl %%esi, %%ebp\n\tint $0x10\n\t"
                 "popl %%ebp\n\tpopw %%es"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si)
                 :
                 : "edi", "memory", "cc");
    registers.Ax = static_cast<uint16_t>(ax);
    registers.Bx = static_cast<uint16_t>(bx);
    registers.Cx = static_cast<uint16_t>(cx);
    registers.Dx = static_cast<uint16_t>(dx);
}

const uint8_t* CarriedBlock() {
    return CarriedStart;
}

uint8_t EnvironmentByte(uint16_t offset) {
    if (EnvironmentSegment == 0) {
        return 0;
    }
    uint8_t value;
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tmovb %%es:(%w2), %b0\n\tpopw %%es"
                 : "=&q"(value)
                 : "r"(EnvironmentSegment), "b"(offset));
    return value;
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

// DOS does not come back from this service, so nothing needs keeping.
void ExitToDos(uint8_t code) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(DosExit | code)) : "memory");
    __builtin_unreachable();
}
