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

// Copies `count` bytes of the carried document, from its byte `offset` on,
// to `destination` in program memory, as one block move. The caller keeps
// offset + count within the document. Called by the viewport.
void DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count);

// The carried block that the viewer file carries for this viewer (its
// layout is in control/carried_block.h), in program memory; the same bytes
// for the whole run. Read by the run sequence and the decoration.
const uint8_t* CarriedBlock();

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

// Makes Ctrl-Break and Ctrl-C harmless until the program ends: DOS break
// checking off and the break vectors pointed at handlers that do nothing.
// Called by the console runtime; ExitToDos gives everything back.
void HoldBreak();

// Restores what HoldBreak changed and ends the program with `code`.
// Called once, by the run sequence, as its last act.
void ExitToDos(uint8_t code);
