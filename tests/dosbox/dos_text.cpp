/*
 * Prints strings and hexadecimal numbers through DOS; WriteHex builds its digits in a local buffer
 * and hands them to WriteText.
 */
#include "tests/dosbox/dos_text.h"

#include "platform/dos_services.h"
#include "platform/machine.h"

namespace {

constexpr uint16_t StandardOutput = 1;

}  // namespace

// Writes the text to standard output through DOS.
void WriteText(const char* text) {
    uint16_t count = 0;
    while (text[count]) {
        ++count;
    }
    Registers registers = {DosWriteHandle, StandardOutput, count,
                           static_cast<uint16_t>(reinterpret_cast<uintptr_t>(text)), 0};
    DosCall(registers);
}

void WriteHex(uint16_t value, int digits) {
    char text[5] = {};
    for (int i = 0; i < digits && i < 4; ++i) {
        // Highest digit first: 1Ch with two digits shifts by 4, then 0. The zeroed fifth byte ends
        // the text.
        text[i] = "0123456789ABCDEF"[(value >> (4 * (digits - 1 - i))) & 0xF];
    }
    WriteText(text);
}
