// Turns the key events from the terminal into what the PC keyboard does:
// make and break codes, as presses and releases of keys at given times.
//
// Where the terminal reports releases (the kitty protocol's event types),
// a press is a press and a release a release, so a held key is held as on
// DOS. Elsewhere each key press is a press, and the release comes after a
// silence: a single press is a short tap (TapHoldNs); when presses of the
// same key follow one another within RepeatGapNs, as the terminal's own
// autorepeat sends them (every 25-50 ms once it starts), the key counts as
// held until a little more than one repeat gap passes without another.
// Modifiers that came with a key, but not as keys of their own, are pressed
// before it and released after it.
#pragma once

#include <stdint.h>

#include <climits>
#include <vector>

#include "host/terminal/input_decoder.h"

constexpr int64_t TapHoldNs = 50000000;
constexpr int64_t RepeatGapNs = 150000000;

struct KeyChange {
    KeyId Key{0, false};
    bool Down = false;
    int64_t TimeNs = 0;
    bool operator==(const KeyChange& other) const {
        return Key.Code == other.Key.Code && Key.Extended == other.Key.Extended && Down == other.Down &&
               TimeNs == other.TimeNs;
    }
};

class KeyRouter {
public:
    void OnKey(const KeyEvent& event, int64_t nowNs, std::vector<KeyChange>& out);

    // When the release of the key pressed last without a reported release is
    // due; INT64_MAX if there is none.
    int64_t Deadline() const { return Inferred ? ReleaseAtNs : INT64_MAX; }

    // Releases that key if its time has come.
    void Expire(int64_t nowNs, std::vector<KeyChange>& out);

private:
    struct HeldKey {
        KeyId Key;
        std::vector<KeyId> AddedModifiers;  // pressed with it, released after it
    };

    void Press(const KeyEvent& event, int64_t nowNs, std::vector<KeyChange>& out, HeldKey& held);
    void Release(const HeldKey& held, int64_t atNs, std::vector<KeyChange>& out);
    void ReleaseInferred(int64_t atNs, std::vector<KeyChange>& out);
    bool IsDown(KeyId key) const;

    std::vector<HeldKey> Reported;  // held keys whose release the terminal reports
    bool Inferred = false;          // a key is held whose release is inferred
    HeldKey InferredKey;
    uint8_t InferredModifiers = 0;
    int64_t LastPressNs = 0;
    int64_t ReleaseAtNs = 0;
};
