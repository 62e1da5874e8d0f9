/*
 * Turns key events into timed presses and releases appended to the caller's list. OnKey translates
 * pager keys, issues an inferred release that is already due, and then takes one of three paths: a
 * press of its own, a key whose release the terminal reports, or a key whose release must be
 * guessed. Reported holds the keys of the second path; InferredKey is the single key of the third.
 * The caller should call Expire once Deadline is reached, or the guessed release waits for the
 * next key.
 */
#include "host/terminal/key_router.h"

#include <algorithm>

#include "host/terminal/key_codes.h"

namespace {

// Keypad Up and grey Up are both 48h and differ in Extended alone, so both fields count.
bool SameKey(KeyId a, KeyId b) {
    return a.Code == b.Code && a.Extended == b.Extended;
}

// How long a key pressed again `gapNs` after its last press is held.
int64_t HoldAfter(int64_t gapNs) {
    if (gapNs > RepeatGapNs) {
        return TapHoldNs;
    }
    // A gap of 33 ms gives 49.5 + 15 = 64.5 ms. A gap of 10 ms would give 30 ms and is raised to
    // TapHoldNs, 50 ms.
    return std::max(TapHoldNs, gapNs * 3 / 2 + 15000000);
}

struct PagerKey {
    uint8_t Letter;    // the make code of the key typed
    bool Shifted;      // typed with Shift
    KeyId Pc;
};
// A Letter has to be below 40h, the size of PagerDown, or AsPcKey returns before it searches here.
constexpr PagerKey PagerKeys[] = {
    {0x10, false, KeyEsc},  // q
    {0x24, false, KeyDown},  // j
    {0x25, false, KeyUp},    // k
    {0x39, false, KeyPgDn},  // space
    {0x30, false, KeyPgUp},  // b
    {0x22, false, KeyHome},  // g
    {0x22, true, KeyEnd},    // G
};

}  // namespace

// A pager key typed as a PC key; every other key as it is.
KeyEvent KeyRouter::AsPcKey(const KeyEvent& event) {
    if (event.Key.Extended || event.Key.Code >= sizeof PagerDown / sizeof PagerDown[0]) return event;
    KeyEvent pc = event;
    KeyId& down = PagerDown[event.Key.Code];
    // A release follows what the press was turned into, not its own modifiers. Without a
    // remembered key (Code 0) it passes unchanged.
    if (event.Kind == KeyEventKind::Release) {
        if (down.Code != 0) {
            pc.Key = down;
            pc.Modifiers = 0;
            down = KeyId{0, false};
        }
        return pc;
    }
    for (const PagerKey& key : PagerKeys) {
        const bool shifted = (event.Modifiers & ShiftModifier) != 0;
        if (key.Letter == event.Key.Code && key.Shifted == shifted && (event.Modifiers & ~ShiftModifier) == 0) {
            pc.Key = key.Pc;
            // Shift has done its work in choosing the key; left in, Press would hold it down
            // around End.
            pc.Modifiers = 0;
            if (event.ReleaseReported) down = key.Pc;
            return pc;
        }
    }
    return event;
}

bool KeyRouter::IsDown(KeyId key) const {
    for (const HeldKey& held : Reported) {
        if (SameKey(held.Key, key)) {
            return true;
        }
        for (KeyId modifier : held.AddedModifiers) {
            if (SameKey(modifier, key)) {
                return true;
            }
        }
    }
    // InferredKey keeps its last key after the release, so it counts only while Inferred is set.
    if (Inferred) {
        if (SameKey(InferredKey.Key, key)) {
            return true;
        }
        for (KeyId modifier : InferredKey.AddedModifiers) {
            if (SameKey(modifier, key)) {
                return true;
            }
        }
    }
    return false;
}

// Presses the modifiers the event names that no held key provides, then
// the key.
void KeyRouter::Press(const KeyEvent& event, int64_t nowNs, std::vector<KeyChange>& out, HeldKey& held) {
    held.Key = event.Key;
    held.AddedModifiers.clear();
    struct Modifier {
        uint8_t Bit;
        KeyId Key;
    };
    for (Modifier modifier : {Modifier{ControlModifier, KeyControl}, Modifier{ShiftModifier, KeyLeftShift},
                              Modifier{AltModifier, KeyLeftAlt}}) {
        bool provided = false;
        for (const HeldKey& other : Reported) {
            // Comparing the code alone lets right Ctrl or right Alt provide the modifier as well;
            // right Shift has its own code, 36h.
            provided = provided || other.Key.Code == modifier.Key.Code ||
                       (modifier.Bit == ShiftModifier && other.Key.Code == 0x36);
        }
        if ((event.Modifiers & modifier.Bit) && !provided && !SameKey(event.Key, modifier.Key)) {
            held.AddedModifiers.push_back(modifier.Key);
            out.push_back({modifier.Key, true, nowNs});
        }
    }
    // The key goes last: OnKey marks out.back() as UntilRead and means this entry.
    out.push_back({event.Key, true, nowNs});
}

void KeyRouter::Release(const HeldKey& held, int64_t atNs, std::vector<KeyChange>& out) {
    // The key goes up before its modifiers, so that Ctrl+C does not turn into a plain C on the
    // way.
    out.push_back({held.Key, false, atNs});
    for (auto modifier = held.AddedModifiers.rbegin(); modifier != held.AddedModifiers.rend(); ++modifier) {
        out.push_back({*modifier, false, atNs});
    }
}

void KeyRouter::ReleaseInferred(int64_t atNs, std::vector<KeyChange>& out) {
    if (Inferred) {
        Inferred = false;
        Release(InferredKey, atNs, out);
    }
}

void KeyRouter::OnKey(const KeyEvent& typed, int64_t nowNs, std::vector<KeyChange>& out) {
    const KeyEvent event = AsPcKey(typed);
    Expire(nowNs, out);
    if (event.OwnPress) {
        // Each such press steps once: held until the program reads it, the
        // next one after that.
        ReleaseInferred(nowNs, out);
        // Neither Reported nor Inferred records this press, so the router sends no release for it.
        out.push_back(KeyChange{event.Key, true, nowNs, true});
        return;
    }
    if (event.ReleaseReported) {
        auto held = std::find_if(Reported.begin(), Reported.end(),
                                 [&](const HeldKey& h) { return SameKey(h.Key, event.Key); });
        if (event.Kind == KeyEventKind::Release) {
            if (held != Reported.end()) {
                // Copied first, because erase invalidates the iterator.
                HeldKey released = *held;
                Reported.erase(held);
                Release(released, nowNs, out);
            }
            return;
        }
        if (held != Reported.end()) {
            return;  // a repeat: the keyboard repeats by itself
        }
        ReleaseInferred(nowNs, out);
        HeldKey pressed;
        Press(event, nowNs, out, pressed);
        Reported.push_back(pressed);
        return;
    }
    if (event.Kind == KeyEventKind::Release) {
        return;
    }
    // Still held, so the release just moves on: with repeats 33 ms apart, the one at 599 ms puts
    // it at 663.5 ms.
    if (Inferred && SameKey(InferredKey.Key, event.Key) && InferredModifiers == event.Modifiers) {
        ReleaseAtNs = nowNs + HoldAfter(nowNs - LastPressNs);
        LastPressNs = nowNs;
        return;
    }
    // The gap and `again` must be worked out before ReleaseInferred clears Inferred and Press
    // overwrites InferredKey.
    int64_t gap = nowNs - LastPressNs;
    // The same key again soon after its last press: the terminal's repeat.
    bool again = !Inferred && SameKey(InferredKey.Key, event.Key) && gap <= RepeatGapNs;
    ReleaseInferred(nowNs, out);
    if (IsDown(event.Key)) {
        return;
    }
    Press(event, nowNs, out, InferredKey);
    LastPressNs = nowNs;
    // A first press without added modifiers gets no timed release. One with them, such as Ctrl+C
    // at 0, goes on to be released at 50 ms.
    if (!again && InferredKey.AddedModifiers.empty()) {
        out.back().UntilRead = true;
        return;
    }
    Inferred = true;
    InferredModifiers = event.Modifiers;
    ReleaseAtNs = nowNs + (again ? HoldAfter(gap) : TapHoldNs);
}

void KeyRouter::Expire(int64_t nowNs, std::vector<KeyChange>& out) {
    if (Inferred && nowNs >= ReleaseAtNs) {
        // Stamped with the time it was due, not nowNs, so a late call gives the same release time.
        ReleaseInferred(ReleaseAtNs, out);
    }
}
