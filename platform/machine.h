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
// to `destination` in program memory, as one block move. The caller keeps
// offset + count within the document. Called by the viewport.
void DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count);

// The carried block that the viewer file carries for this viewer (its
// layout is in control/carried_block.h), in program memory; the same bytes
// for the whole run. Read by the run sequence and the decoration.
const uint8_t* CarriedBlock();

// Raises the BIOS video service, interrupt 10h, with `registers` (the
// function in AH, see bios.h); returns with them as the BIOS leaves them.
void VideoBios(Registers& registers);

// Raises the BIOS keyboard service, interrupt 16h, likewise; Flags holds
// the flags it returns (the zero flag of function 01h).
void KeyboardBios(Registers& registers);

// Raises the BIOS system service, interrupt 15h, likewise; function 86h
// returns only after its wait.
void SystemBios(Registers& registers);

// Raises the multiplex interrupt 2Fh, likewise. Where nothing answers a
// function (the Windows functions under plain DOS), it does nothing.
void Multiplex(Registers& registers);

// The program's DOS command tail as DOS left it at PSP:0080h: a length byte
// (at most 126) followed by the bytes of the tail. Stays valid and
// unchanged for the whole run.
const uint8_t* CommandTail();

// From this call until ExitToDos, Ctrl-Break and Ctrl-C neither end the
// program nor show anything: DOS break checking is off and the break
// vectors (1Bh, 23h) point at handlers that do nothing. Called at most once.
void HoldBreak();

// Gives back what HoldBreak changed, if it ran, and ends the program with
// exit code `code`.
void ExitToDos(uint8_t code);
