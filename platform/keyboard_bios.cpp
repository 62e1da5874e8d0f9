#include "platform/keyboard_bios.h"

#include "platform/bios.h"
#include "platform/machine.h"

bool KeyPressed() {
    Registers registers = {KeyboardCheckKey, 0, 0, 0, 0};
    KeyboardBios(registers);
    return !(registers.Flags & ZeroFlag);
}

uint16_t ReadKey() {
    Registers registers = {KeyboardReadKey, 0, 0, 0, 0};
    KeyboardBios(registers);
    return registers.Ax;
}

void FlushKeyboard() {
    while (KeyPressed()) {
        ReadKey();
    }
}
