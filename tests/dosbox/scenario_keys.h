// The keys a scenario file may name, with what the driver sends for each
// and how long what it starts takes to settle (scenario.h: KEY).
#pragma once

#include <string>

#include "platform/sim/keyboard_model.h"

struct ScenarioKey {
    const char* Name;     // as scenario files write it
    const char* Xdotool;  // the X key name xdotool sends
    KeyId Key;
    bool WithControl;      // pressed with Ctrl held
    double SettleSeconds;  // how long what it starts may take
};

// The key named `name` (case-insensitive), or nullptr.
const ScenarioKey* FindKey(const std::string& name);

// Whether `a` and `b` are the same text, letter case aside.
bool SameText(const std::string& a, const std::string& b);
