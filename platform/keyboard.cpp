#include "platform/keyboard.h"

#include "platform/machine.h"

void FlushKeyboard() {
    for (;;) {
        Registers check = {0x0100, 0, 0, 0, 0};
        KeyboardBios(check);
        if (check.Flags & ZeroFlag) {
            return;
        }
        Registers take = {0x0000, 0, 0, 0, 0};
        KeyboardBios(take);
    }
}
