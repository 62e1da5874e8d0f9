#include "control/entry.h"

#include "control/run_sequence.h"
#include "platform/console.h"

extern "C" void ProgramEntry() {
    StartConsole();
    RunViewer();
}
