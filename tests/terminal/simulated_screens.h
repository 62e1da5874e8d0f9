// For tests: the screens the viewer shows on the simulated PC in virtual
// time for a script of key taps, as the terminal viewer shows them.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/keyboard_model.h"
#include "host/terminal/text_screen.h"
#include "host/viewer_file/carried_block_writer.h"

struct ScriptedTap {
    KeyId Key;
    int64_t AtNs;
};

// Runs the program with command tail `tail` and the taps (40 ms each),
// carrying `carried` (by default the build's document and texts), and
// returns for each of `checkpoints` the screen of the last frame at or
// before it. The script must end the program with Esc.
std::vector<TextScreen> SimulatedScreens(const std::vector<ScriptedTap>& taps, const std::vector<int64_t>& checkpoints,
                                         const std::string& tail = "", const CarriedData* carried = nullptr);
