// One scenario run twice, in DOSBox (what the driver left in its run
// directory) and on the simulated PC, with what the checks read of both.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/dosbox/driver_log.h"
#include "tests/dosbox/frame_timeline.h"
#include "tests/dosbox/scenario.h"
#include "tests/dosbox/screen_table.h"
#include "tests/dosbox/sim_expectation.h"

struct ScenarioRun {
    const ScreenTable& Table;
    const Scenario& Plan;
    std::string Dir;                      // the driver's run directory
    Expectation Sim;                      // the scenario on the simulated PC
    std::vector<DisplaySnapshot> Views;   // every view of the document
    std::vector<Picture> ViewPictures;    // the same, as DOSBox draws them
    std::unique_ptr<FrameClassifier> Classifier;
    std::vector<DriverEvent> Events;      // the driver's log
};

// Runs `scenario` on the simulated PC and reads the driver's log of its run
// in `directory`; the views are told apart in frames drawn `bandLines` scan
// lines at a time. A scenario with a viewer file of its own runs what the
// copy on the run's drive C: carries. Throws BadInput for a viewer file
// that cannot be read.
ScenarioRun LoadScenarioRun(const ScreenTable& table, const Scenario& scenario, const std::string& directory,
                            int bandLines);
