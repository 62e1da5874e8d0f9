// Turns the key events from the terminal into what the PC keyboard does:
// make and break codes, as presses and releases of keys at given times.
//
// Where the terminal reports releases (the kitty protocol's event types),
// a press is a press and a release a release, so a held key is held as on
// DOS. Elsewhere each key press is a press, and the release is inferred: a
// single press is held until the program has read it from the keyboard
// port (UntilRead), so that it steps once, however late the program looks;
// when presses of the same key follow one another within RepeatGapNs, as
// the terminal's own autorepeat sends them (every 25-50 ms once it
// starts), the key counts as held until a little more than one repeat gap
// passes without another. Modifiers that came with a key, but not as keys
// of their own, are pressed before it and released after it; such a key
// is a short tap (TapHoldNs).
//
// A press of its own (a wheel notch is three) is held until the program
// has read it, each after the one before, whatever the terminal reports.
//
// A pager's keys, which DOS has no meaning for, are the PC keys the
// viewer reads: q Esc, j Down, k Up, space PgDn, b PgUp, g Home, G End.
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
    bool UntilRead = false;  // a press held until the program reads it
    bool operator==(const KeyChange& other) const {
        return Key.Code == other.Key.Code && Key.Extended == other.Key.Extended && Down == other.Down &&
               TimeNs == other.TimeNs && UntilRead == other.UntilRead;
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
    KeyEvent AsPcKey(const KeyEvent& event);

    std::vector<HeldKey> Reported;  // held keys whose release the terminal reports
    bool Inferred = false;          // a key is held whose release is inferred
    HeldKey InferredKey;
    uint8_t InferredModifiers = 0;
    int64_t LastPressNs = 0;
    int64_t ReleaseAtNs = 0;
    // The PC key each pager key stands for while it is down, by the make
    // code of the letter (so that G released without Shift is End's release).
    KeyId PagerDown[0x40] = {};
};
