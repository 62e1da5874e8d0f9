// The DOS command tail of the program's arguments, as COMMAND.COM builds
// it: each argument after a space.
#pragma once

#include <string>

// The tail of `arguments` (argv without the program name); false, with
// `error` saying how long it is and how long it may be, when it is longer
// than DOS keeps (CommandTailMaxBytes, platform/dos_services.h).
bool DosCommandTail(int count, const char* const* arguments, std::string& tail, std::string& error);
