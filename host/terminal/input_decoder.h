// What arrives from the terminal, taken apart: key presses in the legacy
// encodings (plain text, control characters, CSI and SS3 sequences), key
// events of the kitty keyboard protocol with their repeat and release, the
// mouse wheel (reported in SGR form) as presses of Up and Down, and the
// terminal's answers to the viewer's questions.
//
// A lone Esc byte is the Esc key only once no byte that would make it the
// start of a sequence has followed within EscWaitNs.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/keyboard_model.h"

constexpr int64_t EscWaitNs = 25000000;

// A notch of the mouse wheel moves three rows, as in most terminal programs.
constexpr int WheelRows = 3;
// The SGR mouse report's button numbers of the wheel, and the bits that
// add Shift, Alt, Ctrl and motion to them.
constexpr long MouseWheelUp = 64;
constexpr long MouseWheelDown = 65;
constexpr long MouseModifierBits = 4 | 8 | 16 | 32;

enum class KeyEventKind { Press, Repeat, Release };

struct KeyEvent {
    KeyId Key{0, false};
    KeyEventKind Kind = KeyEventKind::Press;
    uint8_t Modifiers = 0;         // ShiftModifier, AltModifier, ControlModifier
    bool ReleaseReported = false;  // the terminal will report this key's release
    bool OwnPress = false;         // a press of its own (a wheel notch's), never a repeat
};

struct TerminalInput {
    enum class Kind { Key, KeyboardFlags, DeviceAttributes };
    Kind What = Kind::Key;
    KeyEvent Key;
    int Flags = 0;  // the answer to the keyboard flags question
};

class InputDecoder {
public:
    // Whether the terminal reports repeat and release events for the keys it
    // sends as escape codes (set once the viewer has asked for them).
    void ReportEvents(bool on) { EventsReported = on; }

    // Takes `bytes`, which arrived at `nowNs`, and appends what they say.
    void Feed(const std::string& bytes, int64_t nowNs, std::vector<TerminalInput>& out);

    // When the bytes held back (a lone Esc, a sequence cut short) are to be
    // taken for what they are; INT64_MAX if none are.
    int64_t Deadline() const;

    // Takes what is held back for what it is, once its wait is over.
    void Expire(int64_t nowNs, std::vector<TerminalInput>& out);

private:
    size_t DecodeOne(size_t at, std::vector<TerminalInput>& out);
    size_t DecodeControlSequence(size_t at, std::vector<TerminalInput>& out);
    void AddKey(KeyId key, KeyEventKind kind, uint8_t modifiers, bool reported, std::vector<TerminalInput>& out);

    std::string Held;
    int64_t HeldSinceNs = 0;
    bool EventsReported = false;
};
