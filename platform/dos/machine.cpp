// The raw machine on a real PC: 16-bit real mode, one segment for code,
// data and stack, text memory at segment B800h.
#include "platform/machine.h"

namespace {

constexpr uint16_t TextSegment = 0xB800;
constexpr uint8_t BreakVector = 0x1B;
constexpr uint8_t ControlCVector = 0x23;

// A saved interrupt vector.
struct FarPointer {
    uint16_t Offset;
    uint16_t Segment;
};

// What HoldBreak changed, for ExitToDos to give back.
bool BreakHeld;
FarPointer SavedBreakVector;
FarPointer SavedControlCVector;
uint8_t SavedBreakChecking;

// Each software interrupt keeps EBP (the compiled code may hold a value in
// it) and ES (the compiled string moves rely on ES = DS) across the call.
#define SOFTWARE_INTERRUPT(vector, registers)                                            \
    asm volatile("pushl %%ebp\n\tpushw %%es\n\tint $" #vector "\n\tpushfw\n\tpopw %%si\n\t" \
                 "popw %%es\n\tpopl %%ebp"                                               \
                 : "+a"(registers.Ax), "+b"(registers.Bx), "+c"(registers.Cx),          \
                   "+d"(registers.Dx), "=S"(registers.Flags)                             \
                 :                                                                       \
                 : "edi", "memory", "cc")

FarPointer GetVector(uint8_t vector) {
    FarPointer pointer;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%cx\n\tpopw %%es"
                 : "=b"(pointer.Offset), "=c"(pointer.Segment)
                 : "a"(static_cast<uint16_t>(0x3500 | vector))
                 : "memory", "cc");
    return pointer;
}

void SetVector(uint8_t vector, FarPointer pointer) {
    asm volatile("pushw %%ds\n\tmovw %%cx, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2500 | vector)), "d"(pointer.Offset),
                   "c"(pointer.Segment)
                 : "memory", "cc");
}

uint16_t CodeSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

}  // namespace

extern "C" {
// Filled by the start-up code from PSP:0080h.
uint8_t DosCommandTail[128];
void BreakIgnored();
}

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

void VideoBios(Registers& registers) {
    SOFTWARE_INTERRUPT(0x10, registers);
}

void KeyboardBios(Registers& registers) {
    SOFTWARE_INTERRUPT(0x16, registers);
}

void SystemBios(Registers& registers) {
    SOFTWARE_INTERRUPT(0x15, registers);
}

void Multiplex(Registers& registers) {
    SOFTWARE_INTERRUPT(0x2F, registers);
}

const uint8_t* CommandTail() {
    return DosCommandTail;
}

void HoldBreak() {
    SavedBreakVector = GetVector(BreakVector);
    SavedControlCVector = GetVector(ControlCVector);
    FarPointer ignored = {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&BreakIgnored)),
                          CodeSegment()};
    SetVector(BreakVector, ignored);
    SetVector(ControlCVector, ignored);
    Registers query = {0x3300, 0, 0, 0, 0};
    SOFTWARE_INTERRUPT(0x21, query);
    SavedBreakChecking = static_cast<uint8_t>(query.Dx);
    Registers off = {0x3301, 0, 0, 0x0000, 0};
    SOFTWARE_INTERRUPT(0x21, off);
    BreakHeld = true;
}

void ExitToDos(uint8_t code) {
    if (BreakHeld) {
        Registers restore = {0x3301, 0, 0, SavedBreakChecking, 0};
        SOFTWARE_INTERRUPT(0x21, restore);
        SetVector(ControlCVector, SavedControlCVector);
        SetVector(BreakVector, SavedBreakVector);
    }
    Registers exit = {static_cast<uint16_t>(0x4C00 | code), 0, 0, 0, 0};
    SOFTWARE_INTERRUPT(0x21, exit);
    for (;;) {
    }
}
