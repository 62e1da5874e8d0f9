/*
 * Prepares a simulated PC and runs the viewer's entry point on it in the host process. RunProgram
 * makes the machine active, loads the carried data and resets the program's globals before entry,
 * then turns the way the run ended into a RunOutcome.
 */
#include "platform/sim/program_loader.h"

#include <cstring>

#include "control/carried_block.h"
#include "control/entry.h"
#include "control/navigation.h"
#include "document/viewport.h"
#include "host/viewer_file/carried_block_writer.h"
#include "platform/console.h"
#include "platform/sim/built_document.h"

CarriedData BuiltCarriedData() {
    CarriedData carried;
    std::string fault;
    MakeCarriedData(std::vector<uint8_t>(DocumentImage, DocumentImage + DocumentImageBytes), ProjectTexts(), false,
                    carried, fault);
    return carried;
}

// These globals outlive a run in the host process, so without the reset a second run would start
// with the first one's position and page contents.
void ResetProgramState() {
    std::memset(PageBuffer, 0, sizeof PageBuffer);
    ViewPosition = 0;
    PageBytes = 0;
    DocumentBytes = 0;
    SlowScroll = false;
    CurrentAttribute = 0;
    NormalAttribute = 0;
}

void LoadProgram(SimulatedPc& pc) {
    // Data loaded earlier by the caller is kept; the built-in document is only the default.
    if (!pc.HasCarried()) {
        CarriedData carried = BuiltCarriedData();
        pc.LoadCarried(std::move(carried.Block), std::move(carried.Document));
    }
    ResetProgramState();
}

RunOutcome RunProgram(SimulatedPc& pc) {
    RunOutcome outcome;
    SetActivePc(&pc);
    LoadProgram(pc);
    try {
        ProgramEntry();
    } catch (const SimulationTimeLimit& limit) {
        outcome.TimedOut = true;
        outcome.Why = limit.what();
    } catch (const ProgramTerminated& ended) {
        outcome.Terminated = true;
        outcome.Why = ended.what();
    }
    // Read from the machine after the try block, so it is filled in for timed-out and terminated
    // runs too.
    outcome.Exited = pc.Exited();
    SetActivePc(nullptr);
    return outcome;
}
