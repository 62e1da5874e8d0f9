#include "tests/dosbox/dos_text.h"

namespace {

constexpr uint16_t StandardOutput = 1;

}  // namespace

// DOS service 40h: writes `count` bytes from DS:DX to handle BX.
void WriteText(const char* text) {
    uint16_t count = 0;
    while (text[count]) {
        ++count;
    }
    uint16_t written;
    asm volatile("int $0x21"
                 : "=a"(written)
                 : "a"(static_cast<uint16_t>(0x4000)), "b"(StandardOutput), "c"(count),
                   "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(text)))
                 : "memory", "cc");
}

void WriteHex(uint16_t value, int digits) {
    char text[5] = {};
    for (int i = 0; i < digits && i < 4; ++i) {
        text[i] = "0123456789ABCDEF"[(value >> (4 * (digits - 1 - i))) & 0xF];
    }
    WriteText(text);
}
