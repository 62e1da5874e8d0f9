// Where a Ctrl-Break or Ctrl-C goes on the simulated PC. On Ctrl-Break the
// BIOS raises interrupt 1Bh, whose handler as DOS left it makes DOS raise
// 23h; on Ctrl-C DOS raises 23h when it finds the key. DOS is taken to do
// so at once, as it does at its next check, whatever its break checking
// flag. Each interrupt goes where its vector leads.
#pragma once

#include <stdint.h>

#include <stdexcept>
#include <string>

#include "platform/sim/interrupt_vectors.h"

// Thrown when the machine ends the program by force (a Ctrl-Break or Ctrl-C
// that the program did not hold off).
struct ProgramTerminated : std::runtime_error {
    explicit ProgramTerminated(const std::string& why) : std::runtime_error(why) {}
};

// Delivers a Ctrl-Break (`controlBreak`) or a Ctrl-C through `vectors`:
// returns the vector whose handler, the program's own, ignored it; throws
// ProgramTerminated when it ends the program or leads where no handler is.
uint8_t DeliverBreak(const InterruptVectorTable& vectors, bool controlBreak);
