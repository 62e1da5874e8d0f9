// The Windows services of the multiplex interrupt 2Fh that the viewer
// calls, each named once by its AX value. In a Windows 95 DOS box they
// answer; under plain DOS nothing answers them and they do nothing.
#pragma once

#include <stdint.h>

// Begin Critical Section: Windows switches away from this virtual machine
// no more until the matching End Critical Section (the calls nest).
constexpr uint16_t WindowsBeginCriticalSection = 0x1681;
constexpr uint16_t WindowsEndCriticalSection = 0x1682;
// Set Focus: brings virtual machine BX (0: this one) to the foreground.
constexpr uint16_t WindowsSetFocus = 0x168B;

// Raises the multiplex interrupt with AX and BX; its answer is not looked at.
void CallMultiplex(uint16_t ax, uint16_t bx);
