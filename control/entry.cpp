/*
 * Chains the start-up steps; the run ends inside RunViewer, which calls ExitProgram.
 */
#include "control/entry.h"

#include "control/run_sequence.h"
#include "platform/carried_block.h"
#include "platform/console.h"

extern "C" void ProgramEntry() {
    TakeCarriedBlock();
    StartConsole();
    RunViewer();
}
