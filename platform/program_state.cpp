#include "platform/program_state.h"

ProgramState Program;
