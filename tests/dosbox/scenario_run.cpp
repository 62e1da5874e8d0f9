/*
 * Pairs a simulated run of the scenario with the driver's log, then builds what frames are
 * compared against: the document's views, their pictures and a classifier.
 */
#include "tests/dosbox/scenario_run.h"

#include <fstream>
#include <iterator>

#include "host/viewer_file/viewer_exe.h"
#include "tests/dosbox/check_report.h"

ScenarioRun LoadScenarioRun(const ScreenTable& table, const Scenario& scenario, const std::string& directory,
                            int bandLines) {
    CarriedData viewer;
    if (!scenario.ViewerFile.empty()) {
        const std::string path = directory + "/c/" + scenario.ViewerFile;
        // A file that cannot be opened reads as zero bytes here, so refusing it is left to
        // ReadViewerExe.
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> exe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        if (!ReadViewerExe(exe, viewer, error)) {
            throw BadInput(path + ": " + error);
        }
    }
    const CarriedData* carried = scenario.ViewerFile.empty() ? nullptr : &viewer;
    ScenarioRun run{table,
                    scenario,
                    directory,
                    RunOnSimulatedPc(scenario, carried),
                    DocumentViews(carried),
                    {},
                    nullptr,
                    ReadDriverLog(directory + "/driver.log")};
    // Built after the aggregate because it needs the finished Views. ViewPictures follows the same
    // order, so one index serves both lists.
    run.Classifier = std::make_unique<FrameClassifier>(run.Views, table, bandLines);
    for (const DisplaySnapshot& view : run.Views) {
        run.ViewPictures.push_back(RenderDisplay(view, table));
    }
    return run;
}
