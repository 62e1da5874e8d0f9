// Seeded random key scripts for the soak: one script is one run of the
// viewer, with its command tail, DOS break checking, typematic rate and the
// hand on the keyboard from the first frame to the Esc that ends it.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/sim/simulated_pc.h"

struct KeyScript {
    uint64_t Seed = 0;
    std::string Tail;
    bool BreakChecking = false;
    int64_t EndNs = 0;  // the last key event; the viewer has ended soon after
    std::string Summary;  // what the script does, one word per part
};

// Makes the script of `seed` and puts it on `pc`: the command tail, the
// break flag, the typematic rate and every key press and release. Taps,
// holds (with letters typed meanwhile), bursts, typing, Ctrl-Break and
// Ctrl-C, from the slide-in on; sometimes an Esc tap (after a page key, so
// that it may fall in a page step and be lost) with keys after it; then,
// after a quiet pause, an Esc held long enough to be seen, and keys during
// the slide-out. No key is pressed or released after EndNs.
KeyScript PutKeyScript(uint64_t seed, SimulatedPc& pc);
