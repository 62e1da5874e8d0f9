#include "platform/sim/program_loader.h"

#include <cstring>

#include "control/entry.h"
#include "control/navigation.h"
#include "document/viewport.h"
#include "platform/break_hold.h"
#include "platform/console.h"

void ResetProgramState() {
    std::memset(PageBuffer, 0, sizeof PageBuffer);
    ViewPosition = 0;
    PageBytes = 0;
    SlowScroll = false;
    CurrentAttribute = 0;
    NormalAttribute = 0;
    HeldBreak = {};
}

RunOutcome RunProgram(SimulatedPc& pc) {
    return RunProgram(pc, ProgramEntry);
}

RunOutcome RunProgram(SimulatedPc& pc, void (*entry)()) {
    RunOutcome outcome;
    SetActivePc(&pc);
    ResetProgramState();
    pc.StartProgram();
    try {
        entry();
        outcome.Why = "the program returned from its entry point without ending through ExitToDos";
    } catch (const ProgramExit&) {
    } catch (const SimulationTimeLimit& limit) {
        outcome.TimedOut = true;
        outcome.Why = limit.what();
    } catch (const ProgramTerminated& ended) {
        outcome.Terminated = true;
        outcome.Why = ended.what();
    }
    outcome.Exited = pc.Exited();
    SetActivePc(nullptr);
    return outcome;
}
