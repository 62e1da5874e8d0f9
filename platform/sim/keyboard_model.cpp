#include "platform/sim/keyboard_model.h"

#include <algorithm>
#include <climits>

#include "platform/keyboard.h"

namespace {

constexpr uint8_t PrefixByte = 0xE0;
constexpr uint8_t LastTableCode = 0x39;

// Characters of make codes 00h-39h, unshifted and with Shift; 0 for keys
// without one.
const char Plain[] =
    "\0\x1B" "1234567890-=\x08\x09" "qwertyuiop[]\x0D\0" "asdfghjkl;'`\0\\" "zxcvbnm,./\0*\0 ";
const char Shifted[] =
    "\0\x1B" "!@#$%^&*()_+\x08\x09" "QWERTYUIOP{}\x0D\0" "ASDFGHJKL:\"~\0|" "ZXCVBNM<>?\0*\0 ";
static_assert(sizeof(Plain) == LastTableCode + 2, "one character per make code");
static_assert(sizeof(Shifted) == LastTableCode + 2, "one character per make code");

}  // namespace

bool FindCharacterKey(char character, KeyId& key, bool& shifted) {
    if (character == 0) {
        return false;
    }
    for (uint8_t code = 1; code <= LastTableCode; ++code) {
        if (Plain[code] == character || Shifted[code] == character) {
            key = KeyId{code, false};
            shifted = Plain[code] != character;
            return true;
        }
    }
    return false;
}

void KeyboardModel::Schedule(int64_t atNs, KeyId key, bool down) {
    Action action{atNs, key, down};
    auto at = std::upper_bound(Actions.begin(), Actions.end(), action,
                               [](const Action& a, const Action& b) { return a.TimeNs < b.TimeNs; });
    Actions.insert(at, action);
}

// A key pressed until read stops waiting for the read once the script
// presses or releases it again.
void KeyboardModel::Forget(KeyId key) {
    ReadReleases.erase(std::remove_if(ReadReleases.begin(), ReadReleases.end(),
                                      [&](const ReadRelease& r) {
                                          return r.Key.Code == key.Code && r.Key.Extended == key.Extended;
                                      }),
                       ReadReleases.end());
}

void KeyboardModel::Press(KeyId key, int64_t atNs) {
    Forget(key);
    Schedule(atNs, key, true);
}

void KeyboardModel::Release(KeyId key, int64_t atNs) {
    Forget(key);
    Schedule(atNs, key, false);
}

void KeyboardModel::PressUntilRead(KeyId key, int64_t atNs) {
    Forget(key);
    Schedule(atNs, key, true);
    ReadReleases.push_back({key, false});
}

void KeyboardModel::NoteLatchRead(int64_t nowNs) {
    for (auto at = ReadReleases.begin(); at != ReadReleases.end();) {
        if (at->Delivered) {
            Schedule(nowNs, at->Key, false);
            at = ReadReleases.erase(at);
        } else {
            ++at;
        }
    }
}

void KeyboardModel::Tap(KeyId key, int64_t atNs, int64_t holdNs) {
    Press(key, atNs);
    Release(key, atNs + holdNs);
}

void KeyboardModel::Type(const std::string& text, int64_t atNs, int64_t everyNs) {
    int64_t hold = everyNs / 2;
    for (char c : text) {
        for (uint8_t code = 1; code <= LastTableCode; ++code) {
            if (Plain[code] == c && c != 0) {
                Tap(KeyId{code, false}, atNs, hold);
                break;
            }
            if (Shifted[code] == c && c != 0) {
                Press(KeyLeftShift, atNs);
                Tap(KeyId{code, false}, atNs + hold / 4, hold / 2);
                Release(KeyLeftShift, atNs + hold);
                break;
            }
        }
        atNs += everyNs;
    }
}

void KeyboardModel::SetTypematic(int64_t delayNs, int64_t periodNs) {
    TypematicDelayNs = delayNs;
    TypematicPeriodNs = periodNs;
}

// Turns a press or release into the bytes the controller sends, and keeps
// the typematic repeat on the key pressed last.
void KeyboardModel::Perform(const Action& action) {
    // The controller sends one byte at a time: a byte goes out no sooner
    // than a byte time after the one before it, delivered or not.
    int64_t at = std::max(action.TimeNs, LastByteNs + KeyboardByteGapNs);
    uint8_t code = static_cast<uint8_t>(action.Key.Code | (action.Down ? 0 : BreakBit));
    if (action.Key.Extended) {
        Bytes.push_back({at, PrefixByte});
        at += KeyboardByteGapNs;
    }
    Bytes.push_back({at, code});
    LastByteNs = at;
    if (action.Down) {
        Repeating = true;
        RepeatKey = action.Key;
        NextRepeatNs = action.TimeNs + TypematicDelayNs;
    } else if (Repeating && RepeatKey.Code == action.Key.Code && RepeatKey.Extended == action.Key.Extended) {
        Repeating = false;
    }
}

// With no byte on its way, the next one is the first byte of the next
// press, release or repeat; that event is only turned into bytes when its
// byte is taken, so a press or release scheduled meanwhile for an earlier
// time (as a live front end does, at "now") still comes first.
int64_t KeyboardModel::NextDeliveryNs() {
    for (;;) {
        int64_t byteAt = Bytes.empty() ? INT64_MAX : Bytes.front().TimeNs;
        int64_t actionAt = Actions.empty() ? INT64_MAX : Actions.front().TimeNs;
        int64_t repeatAt = Repeating ? NextRepeatNs : INT64_MAX;
        if (Bytes.empty()) {
            return std::min(actionAt, repeatAt);
        }
        if (byteAt <= actionAt && byteAt <= repeatAt) {
            return byteAt;
        }
        PerformNext();
    }
}

// Turns the earliest pending press, release or repeat into bytes.
void KeyboardModel::PerformNext() {
    int64_t actionAt = Actions.empty() ? INT64_MAX : Actions.front().TimeNs;
    int64_t repeatAt = Repeating ? NextRepeatNs : INT64_MAX;
    if (actionAt <= repeatAt) {
        Action action = Actions.front();
        Actions.erase(Actions.begin());
        Perform(action);
    } else {
        Action repeat{NextRepeatNs, RepeatKey, true};
        int64_t next = NextRepeatNs + TypematicPeriodNs;
        Perform(repeat);
        NextRepeatNs = next;
    }
}

KeyboardModel::Delivery KeyboardModel::TakeDelivery() {
    NextDeliveryNs();
    if (Bytes.empty()) {
        PerformNext();
    }
    Delivery delivery = Bytes.front();
    Bytes.pop_front();
    LatchValue = delivery.Byte;
    for (ReadRelease& waiting : ReadReleases) {
        if (waiting.Key.Code == delivery.Byte && waiting.Key.Extended == PrefixDelivered) waiting.Delivered = true;
    }
    PrefixDelivered = delivery.Byte == PrefixByte;
    return delivery;
}

// The BIOS word of a make code: scan code in the high byte, the character
// (or 0, or E0h for a grey key) in the low byte.
uint16_t KeyboardModel::BiosCode(uint8_t code, bool extended) const {
    uint8_t character = 0;
    if (extended) {
        character = PrefixByte;
    } else if (code <= LastTableCode) {
        character = static_cast<uint8_t>(ShiftDown ? Shifted[code] : Plain[code]);
        if (ControlDown && character >= 'a' && character <= 'z') {
            character = static_cast<uint8_t>(character - 'a' + 1);
        } else if (ControlDown && character >= 'A' && character <= 'Z') {
            character = static_cast<uint8_t>(character - 'A' + 1);
        }
        if (AltDown) {
            character = 0;
        }
    }
    return static_cast<uint16_t>((code << 8) | character);
}

KeyboardModel::Effect KeyboardModel::Interpret(uint8_t byte) {
    if (byte == PrefixByte) {
        PrefixSeen = true;
        return Effect::None;
    }
    bool extended = PrefixSeen;
    PrefixSeen = false;
    bool down = !(byte & BreakBit);
    uint8_t code = static_cast<uint8_t>(byte & ~BreakBit);
    switch (code) {
    case KeyControl.Code:
        ControlDown = down;
        return Effect::None;
    case KeyLeftShift.Code:
    case KeyRightShift.Code:
        if (!extended) {
            ShiftDown = down;
        }
        return Effect::None;
    case KeyAlt.Code:
        AltDown = down;
        return Effect::None;
    default:
        break;
    }
    if (!down) {
        return Effect::None;
    }
    if (code == KeyScrollLock.Code && ControlDown) {
        Buffer.clear();
        Buffer.push_back(0x0000);
        return Effect::ControlBreak;
    }
    uint16_t word = BiosCode(code, extended);
    if (Buffer.size() >= BiosBufferKeys) {
        ++Dropped;
        return Effect::Dropped;
    }
    Buffer.push_back(word);
    return (word & 0xFF) == 0x03 && ControlDown ? Effect::ControlC : Effect::Stored;
}

uint16_t KeyboardModel::BufferTake() {
    uint16_t word = Buffer.front();
    Buffer.pop_front();
    return word;
}
