// The simulated BIOS system service, interrupt 15h: function 86h, the wait.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

// Interrupt 15h with `r`: sets the carry flag as the BIOS does (clear for
// the wait, set for a function it does not have) and returns how long the
// call keeps the program waiting beyond the interrupt itself, in ns.
int64_t SystemBiosCall(Registers& r);
