#include "platform/program_name.h"

#include "platform/machine.h"

namespace {

// DOS keeps an environment block within 32 KiB.
constexpr uint16_t EnvironmentLimit = 0x8000;
// A DOS path is at most 128 bytes with its terminator.
constexpr uint16_t PathLimit = 128;

}  // namespace

uint8_t ProgramFileName(uint8_t* name, uint8_t capacity) {
    // The strings end with an empty one: the first zero byte that follows
    // another zero, or the first byte of an empty block.
    uint16_t end = 0;
    if (EnvironmentByte(0) != 0) {
        while (end < EnvironmentLimit && !(EnvironmentByte(end) == 0 && EnvironmentByte(end + 1) == 0)) {
            ++end;
        }
        if (end == EnvironmentLimit) {
            return 0;
        }
        ++end;
    }
    const uint16_t count = static_cast<uint16_t>(EnvironmentByte(end + 1) | (EnvironmentByte(end + 2) << 8));
    if (count == 0) {
        return 0;
    }
    const uint16_t path = end + 3;
    uint16_t start = path;
    uint16_t at = path;
    for (; at < path + PathLimit && EnvironmentByte(at) != 0; ++at) {
        const uint8_t c = EnvironmentByte(at);
        if (c == '\\' || c == '/' || c == ':') {
            start = at + 1;
        }
    }
    if (at - start > capacity || at == path + PathLimit) {
        return 0;
    }
    uint8_t length = 0;
    for (uint16_t from = start; from < at; ++from) {
        name[length++] = EnvironmentByte(from);
    }
    return length;
}
