#include "tests/terminal/simulated_screens.h"

#include "platform/sim/program_loader.h"

std::vector<TextScreen> SimulatedScreens(const std::vector<ScriptedTap>& taps, const std::vector<int64_t>& checkpoints,
                                         const std::string& tail) {
    constexpr int64_t TapNs = 40000000;
    SimulatedPc pc;
    pc.SetCommandTail(tail);
    pc.RecordTrace(false);
    pc.SetTimeLimit(checkpoints.empty() ? 0 : checkpoints.back() + 10000000000);
    std::vector<TextScreen> screens(checkpoints.size());
    pc.WatchFrames([&](int64_t retraceNs) {
        TextScreen screen = ComposeScreen(pc.Display().Crtc, pc.TextMemory());
        for (size_t i = 0; i < checkpoints.size(); ++i) {
            if (retraceNs <= checkpoints[i]) {
                screens[i] = screen;
            }
        }
    });
    for (const ScriptedTap& tap : taps) {
        pc.Keys().Tap(tap.Key, tap.AtNs, TapNs);
    }
    RunProgram(pc);
    return screens;
}
