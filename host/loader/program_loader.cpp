/*
 * Starts the viewer, or another entry point, on a simulated PC and reports how it ended.
 * RunProgram makes the PC the active one, loads the carried data and clears the variables, then
 * calls the entry point, whose endings arrive as exceptions.
 */
#include "host/loader/program_loader.h"

#include "control/entry.h"
#include "host/loader/built_document.h"
#include "host/viewer_file/carried_block_writer.h"
#include "platform/program_state.h"

CarriedData ProjectCarriedData(const std::vector<uint8_t>& document, bool backgroundIntensity) {
    CarriedData carried;
    std::string fault;
    if (!MakeCarriedData(document, ProjectTexts(), backgroundIntensity, carried, fault)) {
        throw LoadFault("the document cannot be carried: " + fault);
    }
    return carried;
}

CarriedData BuiltCarriedData() {
    return ProjectCarriedData(std::vector<uint8_t>(DocumentImage, DocumentImage + DocumentImageBytes),
                              DocumentImageBrightBackgrounds);
}

void ClearProgramState() {
    // Without this a second run in the same process would start with the variables of the first.
    Program = ProgramState{};
}

void LoadProgram(SimulatedPc& pc) {
    // Data that the caller loaded beforehand is kept.
    if (!pc.HasCarried()) {
        CarriedData carried = BuiltCarriedData();
        pc.LoadCarried(std::move(carried.Block), std::move(carried.Document));
    }
    ClearProgramState();
}

RunOutcome RunProgram(SimulatedPc& pc) {
    return RunProgram(pc, ProgramEntry);
}

RunOutcome RunProgram(SimulatedPc& pc, void (*entry)()) {
    RunOutcome outcome;
    SetActivePc(&pc);
    LoadProgram(pc);
    pc.StartProgram();
    try {
        entry();
        // Reached only when the entry point returns normally.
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
