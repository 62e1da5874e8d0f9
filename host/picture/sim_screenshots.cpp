// Pictures of the viewer's own screens, taken on the simulated PC:
//   sim_screenshots OUTPUT_DIRECTORY [VIEWER.EXE NAME]
// writes first-view.png (the first view with the status bar shown),
// sliding.png (the bar half way in) and closing-screen.png; for a viewer
// file that nfo_compile --exe wrote, the viewer that file is, into
// NAME-first-view.png, NAME-end.png (after End) and NAME-closing-screen.png.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sim/monitor.h"
#include "host/picture/monitor_picture.h"
#include "host/viewer_file/viewer_exe.h"
#include "host/loader/program_loader.h"

namespace {

constexpr int64_t Ms = 1000000;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: sim_screenshots OUTPUT_DIRECTORY [VIEWER.EXE NAME]\n");
        return 2;
    }
    std::string directory = argv[1];
    SimulatedPc pc;
    pc.RecordFrames(true);
    pc.SetTimeLimit(20000 * Ms);
    const bool own = argc == 4;
    if (own) {
        std::ifstream in(argv[2], std::ios::binary);
        const std::vector<uint8_t> exe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CarriedData carried;
        std::string error;
        if (!ReadViewerExe(exe, carried, error)) {
            std::fprintf(stderr, "sim_screenshots: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        pc.LoadCarried(std::move(carried.Block), std::move(carried.Document));
        pc.Keys().Tap(KeyEnd, 2000 * Ms);
    }
    pc.Keys().Tap(KeyEsc, own ? 3000 * Ms : 2000 * Ms);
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
    const std::vector<Shot> shots =
        own ? std::vector<Shot>{{"first-view.png", FrameShownAt(pc.Frames(), 1900 * Ms)},
                                {"end.png", FrameShownAt(pc.Frames(), 2900 * Ms)},
                                {"closing-screen.png", &closing}}
            : std::vector<Shot>{{"first-view.png", FrameShownAt(pc.Frames(), 1900 * Ms)},
                                {"sliding.png", FrameShownAt(pc.Frames(), 480 * Ms)},
                                {"closing-screen.png", &closing}};
    const std::string prefix = own ? std::string(argv[3]) + "-" : "";
    for (const Shot& shot : shots) {
        std::string error;
        if (!shot.Display || !WriteScreenPng(*shot.Display, directory + "/" + prefix + shot.Name, error)) {
            std::fprintf(stderr, "sim_screenshots: %s: %s\n", shot.Name, error.empty() ? "no frame" : error.c_str());
            return 1;
        }
    }
    return 0;
}
