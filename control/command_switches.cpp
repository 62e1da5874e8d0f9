/*
 * Cuts the tail's first word out as a length-prefixed string, upper-cases it in place and compares
 * it with the stored switch.
 */
#include "control/command_switches.h"

#include "platform/machine.h"
#include "platform/program_state.h"

namespace {

const uint8_t SlowSwitch[] = {5, '/', 'T', 'O', 'L', 'V'};

}  // namespace

void UpperCaseAscii(const uint8_t* text, uint8_t* result) {
    result[0] = text[0];
    // The 16-bit index can pass a length of 255; an 8-bit one would wrap and loop forever.
    for (uint16_t i = 1; i <= text[0]; ++i) {
        uint8_t byte = text[i];
        result[i] = (byte >= 'a' && byte <= 'z') ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
    }
}

bool FirstArgumentIsSlowSwitch(const uint8_t* commandTail) {
    const uint8_t* next = commandTail + 1;
    const uint8_t* end = next + commandTail[0];
    while (next < end && *next <= ' ') {
        ++next;
    }
    uint8_t word[256];
    uint8_t length = 0;
    while (next < end && *next > ' ') {
        word[++length] = *next++;
    }
    word[0] = length;
    UpperCaseAscii(word, word);
    // Length bytes are compared first, so a shorter or empty word returns before unset bytes of
    // `word` are read.
    for (uint8_t i = 0; i < sizeof SlowSwitch; ++i) {
        if (word[i] != SlowSwitch[i]) {
            return false;
        }
    }
    return true;
}

void TakeSwitches() {
    Program.SlowScroll = FirstArgumentIsSlowSwitch(CommandTail());
}
