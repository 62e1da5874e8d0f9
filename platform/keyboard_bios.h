// The BIOS keyboard service, interrupt 16h, as the viewer calls it: the
// key test, the key read and the buffer's emptying built on them.
#pragma once

#include <stdint.h>

// Function 01h: true when a keystroke is waiting in the BIOS keyboard
// buffer.
bool KeyPressed();

// Function 00h: takes one keystroke from the buffer, waiting for one if
// there is none; returns its BIOS scan and character code.
uint16_t ReadKey();

// Takes keystrokes from the buffer until it reports none; returns with the
// buffer empty (a key that arrives later stays). Never waits for a key.
void FlushKeyboard();
