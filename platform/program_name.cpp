#include "platform/program_name.h"

#include "platform/machine.h"

namespace {

// DOS keeps an environment block within 32 KiB, and a path within 128
// bytes with its terminator.
constexpr uint16_t EnvironmentLimit = 0x8000;
constexpr uint8_t PathLimit = 128;

}  // namespace

uint8_t ProgramFileName(uint8_t* name, uint8_t capacity) {
    // Past the strings, each ended by a zero, and the empty one after them.
    uint16_t at = 0;
    while (EnvironmentByte(at) != 0) {
        while (EnvironmentByte(at++) != 0) {
            if (at == EnvironmentLimit) {
                return 0;
            }
        }
    }
    // The count of strings after it: the program's path, or none (DOS 2).
    if ((EnvironmentByte(at + 1) | EnvironmentByte(at + 2)) == 0) {
        return 0;
    }
    at += 3;
    uint8_t length = 0;
    for (uint8_t left = PathLimit; left > 0; --left, ++at) {
        const uint8_t c = EnvironmentByte(at);
        if (c == 0) {
            return length;
        }
        if (c == '\\' || c == '/' || c == ':') {
            length = 0;
        } else if (length == capacity) {
            return 0;  // longer than any DOS name
        } else {
            name[length++] = c;
        }
    }
    return 0;
}
