// The raw machine: the one interface through which the viewer reaches the PC.
//
// platform/dos/ implements it on a real PC in 16-bit real mode, platform/sim/
// on the simulated PC of the host build; the build links exactly one of them.
// Everything else (the console runtime, the shared helpers, the viewer) is
// written on top of these calls and compiled unchanged into both builds.
// Port calls always take the port first and the value second. The software
// interrupts have C linkage: the DOS build writes them in assembly.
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

// Reads one byte from I/O port `port`, with whatever effect the device
// gives a read; nothing is waited for.
uint8_t PortIn(uint16_t port);

// Writes `value` to I/O port `port`; nothing is waited for.
void PortOut(uint16_t port, uint8_t value);

// Copies `count` bytes from `source` to text memory (segment B800h) from
// byte `offset` on, in one block move and in order; the caller keeps
// offset + count within the 8000h bytes of colour text memory.
void TextMove(uint16_t offset, const uint8_t* source, uint16_t count);

// Copies `count` bytes of the carried document, from its byte `offset` on,
// to `destination` in program memory, in one block move; the caller keeps
// offset + count within the document (DocumentBytes).
void DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count);

// The carried block of this viewer file (layout in platform/carried_block_layout.h)
// in program memory: the same bytes for the whole run, never written.
const uint8_t* CarriedBlock();

// Raises the BIOS video service, interrupt 10h, with `registers` (the
// function in AH, see bios.h); returns with them as the BIOS leaves them.
extern "C" void VideoBios(Registers& registers);

// Raises interrupt 10h as VideoBios does, with ES:BP at `table` in program
// memory, for the functions that read a table from there (the font loads).
void VideoBiosAt(Registers& registers, const uint8_t* table);

// Raises the BIOS keyboard service, interrupt 16h, likewise; Flags holds
// the flags it returns (the zero flag of function 01h).
extern "C" void KeyboardBios(Registers& registers);

// Raises the BIOS system service, interrupt 15h, likewise; function 86h
// returns only after its wait.
extern "C" void SystemBios(Registers& registers);

// Raises the multiplex interrupt 2Fh, likewise. Where nothing answers a
// function (the Windows functions under plain DOS), it does nothing.
extern "C" void Multiplex(Registers& registers);

// The program's DOS command tail as DOS left it at PSP:0080h: a length byte
// (at most CommandTailMaxBytes, platform/dos_services.h) followed by the
// bytes of the tail. Stays valid and unchanged for the whole run.
const uint8_t* CommandTail();

// Byte `offset` of the program's environment block (the segment DOS put at
// PSP:002Ch): its NAME=value strings, an empty one after them, and from
// DOS 3 on a word count of the strings that follow (1) and the program's
// own path. 0 past the block's end, and at every offset where DOS gave the
// program no environment.
uint8_t EnvironmentByte(uint16_t offset);

// Raises DOS, interrupt 21h, with `registers` (the service in AH), for the
// services whose arguments and results all fit the general registers (33h,
// break checking); returns with them as DOS leaves them.
extern "C" void DosCall(Registers& registers);

// A real-mode address, as an interrupt vector holds it.
struct FarPointer {
    uint16_t Offset;
    uint16_t Segment;
};

// The handler interrupt `vector` leads to now (DOS service 35h).
FarPointer GetVector(uint8_t vector);

// Makes interrupt `vector` lead to `handler` from now on (DOS service 25h).
void SetVector(uint8_t vector, FarPointer handler);

// The address of a handler of the program's own that returns at once,
// valid for the whole run, for interrupts that must do nothing.
FarPointer IgnoringHandler();

// Ends the program with exit code `code` (DOS service 4Ch); never returns.
// DOS itself gives back interrupts 22h to 24h as the program's PSP kept
// them at its start, and nothing else.
[[noreturn]] void ExitToDos(uint8_t code);
