#include "host/terminal/input_decoder.h"

#include <climits>

#include "host/terminal/key_codes.h"

namespace {

constexpr char Escape = 0x1B;
// Zero can serve as the mark because every decoded item takes at least one byte.
constexpr size_t Incomplete = 0;

// The fields of a control sequence's parameters: separated by ";", each
// with sub-fields separated by ":"; an empty one reads as -1.
struct Parameters {
    char Marker = 0;  // a leading "?", ">", "<" or "="
    std::vector<std::vector<long>> Fields;

    long Get(size_t field, size_t sub, long otherwise) const {
        if (field >= Fields.size() || sub >= Fields[field].size() || Fields[field][sub] < 0) {
            return otherwise;
        }
        return Fields[field][sub];
    }
};

Parameters ParseParameters(const std::string& text) {
    Parameters parameters;
    size_t at = 0;
    if (!text.empty() && (text[0] == '?' || text[0] == '>' || text[0] == '<' || text[0] == '=')) {
        parameters.Marker = text[0];
        at = 1;
    }
    // Each field starts with one -1 entry, so back().back() below is always there. "1;5:3" reads
    // as the fields {1} and {5, 3}.
    parameters.Fields.emplace_back(1, -1);
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c == ';') {
            parameters.Fields.emplace_back(1, -1);
        } else if (c == ':') {
            parameters.Fields.back().push_back(-1);
        } else if (c >= '0' && c <= '9') {
            long& value = parameters.Fields.back().back();
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            // Clamping after every digit keeps a long run of digits from overflowing the value.
            if (value > 0x10FFFF) {
                value = 0x10FFFF;
            }
        }
    }
    return parameters;
}

KeyEventKind EventKind(long value) {
    return value == 2 ? KeyEventKind::Repeat : value == 3 ? KeyEventKind::Release : KeyEventKind::Press;
}

}  // namespace

void InputDecoder::AddKey(KeyId key, KeyEventKind kind, uint8_t modifiers, bool reported,
                          std::vector<TerminalInput>& out) {
    TerminalInput input;
    input.Key = KeyEvent{key, kind, modifiers, reported};
    out.push_back(input);
}

void InputDecoder::Feed(const std::string& bytes, int64_t nowNs, std::vector<TerminalInput>& out) {
    if (Held.empty()) {
        // The wait runs from the first held byte; bytes that leave the sequence incomplete do not
        // extend it.
        HeldSinceNs = nowNs;
    }
    Held += bytes;
    size_t at = 0;
    while (at < Held.size()) {
        size_t used = DecodeOne(at, out);
        if (used == Incomplete) {
            break;
        }
        at += used;
    }
    Held.erase(0, at);
    // Something was decoded, so whatever is left arrived in this call and starts its own wait.
    if (at > 0) {
        HeldSinceNs = nowNs;
    }
}

int64_t InputDecoder::Deadline() const {
    // INT64_MAX means there is nothing to wait for, so a caller can take the minimum with its
    // other deadlines.
    return Held.empty() ? INT64_MAX : HeldSinceNs + EscWaitNs;
}

// What was held back stands alone: Esc is the Esc key; a sequence cut short
// is Alt with the key of its second byte ("ESC [" is Alt+[), the rest of it
// typed keys of their own.
void InputDecoder::Expire(int64_t nowNs, std::vector<TerminalInput>& out) {
    if (Held.empty() || nowNs < Deadline()) {
        return;
    }
    std::string held;
    held.swap(Held);
    KeyId key;
    uint8_t modifiers = 0;
    if (held.size() == 1) {
        AddKey(KeyEsc, KeyEventKind::Press, 0, false, out);
        return;
    }
    // ESC [ 1 held past its time becomes Alt+[ and then a plain 1.
    if (KeyOfByte(static_cast<uint8_t>(held[1]), key, modifiers)) {
        AddKey(key, KeyEventKind::Press, static_cast<uint8_t>(modifiers | AltModifier), false, out);
    }
    for (size_t i = 2; i < held.size(); ++i) {
        if (KeyOfByte(static_cast<uint8_t>(held[i]), key, modifiers)) {
            AddKey(key, KeyEventKind::Press, modifiers, false, out);
        }
    }
}

// Decodes the input that starts at `at`; returns the bytes it took, or
// Incomplete when they do not yet say what they are.
size_t InputDecoder::DecodeOne(size_t at, std::vector<TerminalInput>& out) {
    uint8_t byte = static_cast<uint8_t>(Held[at]);
    KeyId key;
    uint8_t modifiers = 0;
    if (byte != Escape) {
        // Bytes of characters outside ASCII type no PC key.
        if (KeyOfByte(byte, key, modifiers)) {
            AddKey(key, KeyEventKind::Press, modifiers, false, out);
        }
        return 1;
    }
    if (at + 1 >= Held.size()) {
        return Incomplete;
    }
    char next = Held[at + 1];
    if (next == '[') {
        return DecodeControlSequence(at, out);
    }
    if (next == 'O') {
        if (at + 2 >= Held.size()) {
            return Incomplete;
        }
        // An unknown final byte still uses up all three bytes, so none of them shows up as a typed
        // key.
        if (KeyOfFinal(Held[at + 2], key)) {
            AddKey(key, KeyEventKind::Press, 0, false, out);
        }
        return 3;
    }
    // Only the first ESC is taken, as the second may begin a sequence: ESC ESC [ A gives Esc and
    // then the key of final byte A.
    if (next == Escape) {
        AddKey(KeyEsc, KeyEventKind::Press, 0, false, out);
        return 1;
    }
    if (KeyOfByte(static_cast<uint8_t>(next), key, modifiers)) {
        AddKey(key, KeyEventKind::Press, static_cast<uint8_t>(modifiers | AltModifier), false, out);
    }
    return 2;
}

// CSI: parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, one final byte
// 40h-7Eh. A byte of none of these ends the sequence unread.
size_t InputDecoder::DecodeControlSequence(size_t at, std::vector<TerminalInput>& out) {
    size_t end = at + 2;
    while (end < Held.size() && Held[end] >= 0x30 && Held[end] <= 0x3F) {
        ++end;
    }
    size_t parametersEnd = end;
    while (end < Held.size() && Held[end] >= 0x20 && Held[end] <= 0x2F) {
        ++end;
    }
    if (end >= Held.size()) {
        return Incomplete;
    }
    char final = Held[end];
    if (final < 0x40 || final > 0x7E) {
        return end - at;
    }
    bool intermediates = parametersEnd != end;
    Parameters parameters = ParseParameters(Held.substr(at + 2, parametersEnd - at - 2));
    size_t used = end + 1 - at;
    if (intermediates) {
        return used;
    }
    if (parameters.Marker == '?') {
        TerminalInput input;
        if (final == 'u') {
            input.What = TerminalInput::Kind::KeyboardFlags;
            input.Flags = static_cast<int>(parameters.Get(0, 0, 0));
            out.push_back(input);
        } else if (final == 'c') {
            input.What = TerminalInput::Kind::DeviceAttributes;
            out.push_back(input);
        }
        return used;
    }
    if (parameters.Marker == '<') {
        // A mouse event in SGR form, "CSI < button ; column ; row M": of
        // them the wheel alone (buttons 64 and 65, with any modifier bits)
        // moves the view, WheelRows presses of Up or Down a notch.
        const long button = parameters.Get(0, 0, -1);
        if (final == 'M' && button >= 0 && (button & ~MouseModifierBits) >= MouseWheelUp &&
            (button & ~MouseModifierBits) <= MouseWheelDown) {
            const KeyId key = (button & ~MouseModifierBits) == MouseWheelUp ? KeyGreyUp : KeyGreyDown;
            for (int row = 0; row < WheelRows; ++row) {
                AddKey(key, KeyEventKind::Press, 0, false, out);
                out.back().Key.OwnPress = true;
            }
        }
        return used;
    }
    if (parameters.Marker != 0) {
        return used;
    }
    long modifierValue = parameters.Get(1, 0, 1);
    uint8_t modifiers = static_cast<uint8_t>(modifierValue > 0 ? (modifierValue - 1) & 0x07 : 0);
    KeyEventKind kind = EventKind(parameters.Get(1, 1, 1));
    KeyId key;
    bool known = false;
    if (final == 'u') {
        long number = parameters.Get(0, 0, -1);
        known = number >= 0 && KeyOfKittyNumber(static_cast<uint32_t>(number), key);
    } else if (final == '~') {
        known = KeyOfTildeNumber(static_cast<int>(parameters.Get(0, 0, -1)), key);
    } else {
        known = KeyOfFinal(final, key);
    }
    if (known) {
        AddKey(key, kind, modifiers, EventsReported, out);
    }
    return used;
}
