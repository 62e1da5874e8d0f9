// The DOS command tail of the program's arguments, as COMMAND.COM builds
// it: each argument after a space.
#pragma once

#include <string>

// DOS keeps at most 126 bytes of tail after its length byte.
constexpr size_t LongestCommandTail = 126;

// The tail of `arguments` (argv without the program name); false, with
// `error` saying how long it is and how long it may be, when it is too long.
bool DosCommandTail(int count, const char* const* arguments, std::string& tail, std::string& error);
