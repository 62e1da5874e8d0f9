// The raw machine: the one interface through which the viewer reaches the PC.
//
// platform/dos/ implements it on a real PC in 16-bit real mode, platform/sim/
// on the simulated PC of the host build; the build links exactly one of them.
// Everything else (the console runtime, the shared helpers, the viewer) is
// written on top of these calls and compiled unchanged into both builds.
// Port calls always take the port first and the value second.
#pragma once

#include <stdint.h>

// The general registers handed to a software interrupt and what it hands
// back. Flags carries the processor flags after the call.
struct Registers {
    uint16_t Ax;
    uint16_t Bx;
    uint16_t Cx;
    uint16_t Dx;
    uint16_t Flags;
};

constexpr uint16_t CarryFlag = 0x0001;
constexpr uint16_t ZeroFlag = 0x0040;

// Reads one byte from an I/O port. Called by the VGA and keyboard helpers.
uint8_t PortIn(uint16_t port);

// Writes one byte to an I/O port. Called by the VGA helpers.
void PortOut(uint16_t port, uint8_t value);

// Copies `count` bytes from `source` to text memory (segment B800h) at
// `offset`, as one block move. Called by the viewport and the text writer.
void TextMove(uint16_t offset, const uint8_t* source, uint16_t count);

// BIOS video service, interrupt 10h. Called by the console runtime and the
// cursor shape procedure of the run sequence.
void VideoBios(Registers& registers);

// BIOS keyboard service, interrupt 16h. Called by the console runtime.
void KeyboardBios(Registers& registers);

// BIOS system service, interrupt 15h; the console runtime uses function
// 86h (wait CX:DX microseconds) for its millisecond delay.
void SystemBios(Registers& registers);

// Multiplex interrupt 2Fh (the Windows critical section and focus calls).
// Called by the run sequence.
void Multiplex(Registers& registers);

// The program's DOS command tail as DOS left it at PSP:0080h: a length byte
// followed by the bytes of the tail. Read by the run sequence.
const uint8_t* CommandTail();

// DOS services, interrupt 21h, for those whose arguments and results fit
// the general registers (33h, the break checking flag).
void DosCall(Registers& registers);

// A real-mode address, as an interrupt vector holds it.
struct FarPointer {
    uint16_t Offset;
    uint16_t Segment;
};

// DOS service 35h: the handler interrupt `vector` leads to.
FarPointer GetVector(uint8_t vector);

// DOS service 25h: makes interrupt `vector` lead to `handler`.
void SetVector(uint8_t vector, FarPointer handler);

// The address of an interrupt handler of the program's own that returns at
// once, for interrupts that must do nothing while the program runs.
FarPointer IgnoringHandler();

// DOS service 4Ch: ends the program with exit code `code`; it never
// returns. DOS gives back interrupts 22h to 24h itself, nothing else.
[[noreturn]] void ExitToDos(uint8_t code);
