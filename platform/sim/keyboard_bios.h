// The simulated BIOS keyboard service, interrupt 16h, on the keyboard
// model's BIOS buffer: functions 00h and 01h and their enhanced forms 10h
// and 11h.
#pragma once

#include <functional>

#include "platform/machine.h"
#include "platform/sim/keyboard_model.h"

// Interrupt 16h with `r`. A read waits for a keystroke, calling `waitStep`
// (which moves the virtual clock on) until the buffer holds one.
void KeyboardBiosCall(Registers& r, KeyboardModel& keys, const std::function<void()>& waitStep);
