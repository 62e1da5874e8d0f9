// Pictures of the viewer's own screens, taken on the simulated PC:
//   sim_screenshots OUTPUT_DIRECTORY
// writes first-view.png (the first view with the status bar shown),
// sliding.png (the bar half way in) and closing-screen.png.
#include <cstdio>
#include <string>

#include "platform/sim/monitor.h"
#include "host/picture/monitor_picture.h"
#include "platform/sim/program_loader.h"

namespace {

constexpr int64_t Ms = 1000000;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sim_screenshots OUTPUT_DIRECTORY\n");
        return 2;
    }
    std::string directory = argv[1];
    SimulatedPc pc;
    pc.RecordFrames(true);
    pc.SetTimeLimit(20000 * Ms);
    pc.Keys().Tap(KeyEsc, 2000 * Ms);
    RunOutcome outcome = RunProgram(pc);
    if (!outcome.Exited) {
        std::fprintf(stderr, "sim_screenshots: the viewer did not exit: %s\n", outcome.Why.c_str());
        return 1;
    }
    struct Shot {
        const char* Name;
        const DisplaySnapshot* Display;
    };
    DisplaySnapshot closing = pc.Display();
    const Shot shots[] = {{"first-view.png", FrameShownAt(pc.Frames(), 1900 * Ms)},
                          {"sliding.png", FrameShownAt(pc.Frames(), 480 * Ms)},
                          {"closing-screen.png", &closing}};
    for (const Shot& shot : shots) {
        std::string error;
        if (!shot.Display || !WriteScreenPng(*shot.Display, directory + "/" + shot.Name, error)) {
            std::fprintf(stderr, "sim_screenshots: %s: %s\n", shot.Name, error.empty() ? "no frame" : error.c_str());
            return 1;
        }
    }
    return 0;
}
