#include "platform/keyboard.h"

#include "platform/console.h"

// The console runtime's key test and key read are the BIOS keyboard
// service's functions 01h and 00h.
void FlushKeyboard() {
    while (KeyPressed()) {
        ReadKey();
    }
}
