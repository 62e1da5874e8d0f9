// The BIOS system service, interrupt 15h, as the viewer calls it: the wait.
#pragma once

#include <stdint.h>

// Function 86h: waits `milliseconds` milliseconds.
void Delay(uint16_t milliseconds);
