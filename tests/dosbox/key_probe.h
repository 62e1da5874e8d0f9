// What DOSBox delivers for the keys the suite sends, read from the
// calibration program's logs, beside what the simulated keyboard delivers
// for the same keys.
#pragma once

#include <string>
#include <vector>

#include "tests/dosbox/scenario.h"
#include "tests/dosbox/screen_table.h"

struct ProbeLine {
    enum class Kind { Same, KnownDifference, Fault } What;
    std::string Text;
};

struct ProbeResult {
    bool Passed = false;
    std::vector<ProbeLine> Lines;  // the report, a line a key
};

// The keys the driver taps, in this order, a tenth of a second apart, once
// the calibration screen is up: the keys of the viewer and of the
// scenarios. Ctrl+Break comes last, as DOSBox stops on it.
std::vector<const ScenarioKey*> ProbeKeyList();

// Reads the logs of `capture`, the calibration program's screen after the
// last probe key, and sets them beside the simulated keyboard's delivery.
ProbeResult ProbeKeys(const ScreenTable& table, const Picture& capture);
