/*
 * Plays the taps to the simulated PC and keeps one composed screen per checkpoint. The frame
 * callback and the taps are set up before RunProgram, during which the callback fills `screens`.
 */
#include "tests/terminal/simulated_screens.h"

#include "host/loader/program_loader.h"

std::vector<TextScreen> SimulatedScreens(const std::vector<ScriptedTap>& taps, const std::vector<int64_t>& checkpoints,
                                         const std::string& tail, const CarriedData* carried) {
    constexpr int64_t TapNs = 40000000;
    SimulatedPc pc;
    pc.SetCommandTail(tail);
    if (carried != nullptr) pc.LoadCarried(carried->Block, carried->Document);
    pc.RecordTrace(false);
    pc.SetTimeLimit(checkpoints.empty() ? 0 : checkpoints.back() + 10000000000);
    std::vector<TextScreen> screens(checkpoints.size());
    pc.WatchFrames([&](int64_t retraceNs) {
        const DisplaySnapshot display = pc.Display();
        TextScreen screen = ComposeScreen(display.Crtc, display.Text, display.Blinks());
        for (size_t i = 0; i < checkpoints.size(); ++i) {
            // Each later frame overwrites the one before: with frames at 14, 28 and 42 ms, a
            // checkpoint at 30 ms keeps the one at 28.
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
