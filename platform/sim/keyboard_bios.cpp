/*
 * Serves reads and checks from the model's buffer, passing each word through one filter; other
 * functions leave the registers alone.
 */
#include "platform/sim/keyboard_bios.h"

#include "platform/bios.h"

void KeyboardBiosCall(Registers& r, KeyboardModel& keys, const std::function<void()>& waitStep) {
    const uint16_t function = r.Ax & 0xFF00;
    const bool enhanced = function == KeyboardReadEnhancedKey || function == KeyboardCheckEnhancedKey;
    // For function 00h, 50E0h becomes 5000h; 10h returns it whole.
    auto plain = [&](uint16_t word) {
        // The original functions hide the E0h marker of the grey keys.
        return (!enhanced && (word & 0xFF) == 0xE0) ? static_cast<uint16_t>(word & 0xFF00) : word;
    };
    switch (function) {
    case KeyboardReadKey:
    case KeyboardReadEnhancedKey:
        // Ends only once waitStep lets a key arrive or throws.
        while (keys.BufferEmpty()) {
            waitStep();
        }
        r.Ax = plain(keys.BufferTake());
        break;
    case KeyboardCheckKey:
    case KeyboardCheckEnhancedKey:
        if (keys.BufferEmpty()) {
            r.Flags |= ZeroFlag;
        } else {
            r.Flags &= static_cast<uint16_t>(~ZeroFlag);
            // Peeks, so the key stays for the next read.
            r.Ax = plain(keys.BufferPeek());
        }
        break;
    default:
        break;
    }
}
