// The simulated VGA's attribute controller, as far as the program reaches
// it (through the video BIOS): the mode control register, index 10h.
#pragma once

#include <stdint.h>

// Mode control after the BIOS sets mode 3: line graphics (bit 2) and
// blink (bit 3) enabled.
constexpr uint8_t Mode3AttributeMode = 0x0C;
// Mode control bit 3: bit 7 of a text attribute blinks, or else it makes
// the background bright.
constexpr uint8_t AttributeModeBlink = 0x08;

class AttributeControllerModel {
public:
    uint8_t ModeControl() const { return Mode; }
    bool Blinks() const { return (Mode & AttributeModeBlink) != 0; }
    // What a mode set leaves.
    void Reset() { Mode = Mode3AttributeMode; }
    void SetBlink(bool blink) {
        Mode = static_cast<uint8_t>((Mode & ~AttributeModeBlink) | (blink ? AttributeModeBlink : 0));
    }

private:
    uint8_t Mode = Mode3AttributeMode;
};
