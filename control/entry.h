// The program's entry point, called by the DOS start-up code and by the
// simulated PC's loader.
#pragma once

// Takes the carried block, starts the console runtime, then runs the
// viewer to its end.
extern "C" void ProgramEntry();
