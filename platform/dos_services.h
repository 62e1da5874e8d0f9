// The DOS services (interrupt 21h) the viewer, its DOS machine layer and the
// DOSBox suite's own programs call, each named once. DOS takes its function
// number in AH, so each name is the AX value of the call with AL zero; a
// call that passes something in AL adds it.
#pragma once

#include <stdint.h>

// The command tail in the PSP: at PspCommandTailAt, CommandTailBytes bytes,
// a length byte, at most CommandTailMaxBytes bytes of tail and a carriage
// return after them.
constexpr uint16_t PspCommandTailAt = 0x80;
constexpr uint16_t CommandTailBytes = 128;
constexpr uint8_t CommandTailMaxBytes = 126;

// Sets interrupt vector AL to DS:DX.
constexpr uint16_t DosSetVector = 0x2500;
// With AL = 0, returns DOS break checking in DL (1 on, 0 off).
constexpr uint16_t DosGetBreakChecking = 0x3300;
// With AL = 1, sets DOS break checking from DL.
constexpr uint16_t DosSetBreakChecking = 0x3301;
// Returns interrupt vector AL in ES:BX.
constexpr uint16_t DosGetVector = 0x3500;
// Writes CX bytes from DS:DX to file handle BX; returns the count in AX.
constexpr uint16_t DosWriteHandle = 0x4000;
// Ends the program with exit code AL.
constexpr uint16_t DosExit = 0x4C00;

// Service 33h, AL = 0: DOS break checking, 1 on, 0 off.
uint8_t GetBreakChecking();

// Service 33h, AL = 1: sets DOS break checking, 1 on, 0 off.
void SetBreakChecking(uint8_t on);
