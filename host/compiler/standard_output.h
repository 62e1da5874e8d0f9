// Standard output as the host tools write it: every byte or a fault. A
// full disk, a closed descriptor or a reader that left is a fault the tool
// reports and ends with, never a success with the output cut short.
#pragma once

#include <string>
#include <string_view>

// Writes all of `bytes` to standard output; false with `error` as
// "standard output: cannot be written: REASON".
bool WriteStandardOutput(std::string_view bytes, std::string& error);

// "standard output: cannot be written: REASON", for the system's `error`.
std::string StandardOutputFault(int error);

// Closes standard output, so that a fault the system reports only then
// (a file system that writes late) is seen; false with `error` as above.
// Standard output that was never open and never written is no fault.
bool CloseStandardOutput(std::string& error);
