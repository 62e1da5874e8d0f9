#include "tests/dosbox/key_probe.h"

#include <cstdio>
#include <sstream>

#include "platform/sim/keyboard_model.h"
#include "tests/dosbox/calibration_layout.h"
#include "tests/dosbox/scenario.h"
#include "tests/dosbox/sim_expectation.h"

namespace {

constexpr int64_t KeyGapNs = 100000000;
constexpr uint8_t ControlMake = 0x1D;
constexpr uint8_t ControlBreak = 0x9D;
constexpr uint8_t EnterMake = 0x1C;
constexpr uint8_t EnterBreak = 0x9C;

// Where DOSBox or DOSBox-X is known to deliver something else than the
// simulated keyboard: what it delivers instead, and why.
struct KnownDifference {
    const char* Key;
    std::vector<int> Bytes;
    std::vector<int> Words;
    const char* Why;
};
const KnownDifference Known[] = {
    {"Ctrl+Break",
     {0x1D, 0xE1, 0x1D, 0x45, 0x9D, 0xE1, 0x9D, 0xC5},
     {},
     "DOSBox 0.74 sends the Pause key's codes (E1 1D 45, E1 9D C5) for ctrl+Break and its BIOS takes "
     "them as Pause, which stops the machine until the next key; a PC keyboard sends E0 46 E0 C6 and "
     "its BIOS empties the buffer, stores 0000h and calls interrupt 1Bh, as the simulated keyboard does"},
    {"Ctrl+Break",
     {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D},
     {0x0000},
     "DOSBox-X sends Ctrl-Break as a PC keyboard does, E0 46 E0 C6 all at once as the key goes down and "
     "nothing as it comes up, so Ctrl's break code 9Dh follows; the simulated keyboard sends E0 C6 as the "
     "key comes up, after Ctrl's 9Dh. The BIOS takes both as Ctrl-Break and stores 0000h"},
};

std::string Hex(int value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string List(const std::vector<int>& values, size_t from, size_t count, int digits) {
    std::string out;
    for (size_t i = from; i < values.size() && i < from + count; ++i) {
        out += (out.empty() ? "" : " ") + Hex(values[i], digits);
    }
    return out.empty() ? "nothing" : out;
}

// The hex numbers of `rows` rows from `first`, each `digits` long, up to
// the first that cannot be read: the driver's own capture key (Ctrl) is
// logged as the capture is taken, and DOSBox may catch the log half drawn
// there. `unread` tells where reading stopped, empty if it did not.
std::vector<int> ReadLog(const std::vector<std::string>& screen, int first, int rows, size_t digits,
                         std::string& unread) {
    std::vector<int> values;
    for (int row = first; row < first + rows; ++row) {
        std::istringstream words(screen[row]);
        std::string word;
        while (words >> word) {
            if (word.size() != digits || word.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
                unread = "\"" + word + "\" on the calibration screen's row " + std::to_string(row + 1);
                return values;
            }
            values.push_back(std::stoi(word, nullptr, 16));
        }
    }
    return values;
}

struct Delivered {
    std::vector<std::vector<int>> Bytes;  // by key
    std::vector<std::vector<int>> Words;
};

// The simulated keyboard's bytes and BIOS words for each key, tapped as the
// driver taps them, a key every 100 ms; bytes equal to the one before are
// dropped, as the calibration program logs only changes.
Delivered SimulatedDelivery(const std::vector<const ScenarioKey*>& keys) {
    KeyboardModel keyboard;
    keyboard.SetTypematic(DosboxTypematicDelayNs, DosboxTypematicPeriodNs);
    for (size_t i = 0; i < keys.size(); ++i) {
        TapLikeXdotool(keyboard, *keys[i], static_cast<int64_t>(i) * KeyGapNs);
    }
    Delivered delivered;
    delivered.Bytes.resize(keys.size());
    delivered.Words.resize(keys.size());
    int last = -1;
    while (keyboard.NextDeliveryNs() != INT64_MAX) {
        KeyboardModel::Delivery byte = keyboard.TakeDelivery();
        size_t key = static_cast<size_t>(byte.TimeNs / KeyGapNs);
        if (byte.Byte != last) {
            delivered.Bytes[key].push_back(byte.Byte);
            last = byte.Byte;
        }
        keyboard.Interpret(byte.Byte);
        while (!keyboard.BufferEmpty()) {
            delivered.Words[key].push_back(keyboard.BufferTake());
        }
    }
    return delivered;
}

// Takes `expected` off the front of `observed` at `at` if it is there.
bool TakeFront(const std::vector<int>& observed, size_t& at, const std::vector<int>& expected) {
    if (at + expected.size() > observed.size()) {
        return false;
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (observed[at + i] != expected[i]) {
            return false;
        }
    }
    at += expected.size();
    return true;
}

}  // namespace

std::vector<const ScenarioKey*> ProbeKeyList() {
    std::vector<const ScenarioKey*> keys;
    for (const char* name : {"Down", "Up", "PgDn", "PgUp", "Home", "End", "Left", "Right", "Space", "Enter", "a",
                             "Ctrl+C", "Ctrl+Break"}) {
        keys.push_back(FindKey(name));
    }
    return keys;
}

ProbeResult ProbeKeys(const ScreenTable& table, const Picture& capture) {
    ProbeResult result;
    std::vector<const ScenarioKey*> keys = ProbeKeyList();
    std::vector<std::string> screen = ReadPlainText(capture, table).Rows;
    std::string unreadBytes, unreadWords;
    std::vector<int> bytes = ReadLog(screen, PortLogRow, PortLogRows, 2, unreadBytes);
    std::vector<int> words = ReadLog(screen, BiosLogRow, BiosLogRows, 4, unreadWords);
    // Before the probe's keys the log holds what of Enter, which started the
    // program, came once the program's tap was in place (its make and break
    // codes, the break code alone or nothing), then Ctrl going down and up
    // for each capture the driver took (the first of them perhaps only
    // going up).
    size_t start = 0;
    if (bytes.size() >= 2 && bytes[0] == EnterMake && bytes[1] == EnterBreak) {
        start = 2;
    } else if (!bytes.empty() && bytes[0] == EnterBreak) {
        start = 1;
    }
    while (start < bytes.size() && (bytes[start] == ControlMake || bytes[start] == ControlBreak)) {
        ++start;
    }
    std::vector<int> observed;
    for (size_t i = start; i < bytes.size(); ++i) {
        if (bytes[i] == ControlMake && (i + 1 == bytes.size() || bytes[i + 1] == ControlBreak)) {
            ++i;
            continue;
        }
        observed.push_back(bytes[i]);
    }

    Delivered expected = SimulatedDelivery(keys);
    size_t byteAt = 0, wordAt = 0;
    result.Passed = true;
    for (size_t i = 0; i < keys.size() && result.Passed; ++i) {
        std::string name = keys[i]->Name;
        std::string simulated = List(expected.Bytes[i], 0, 99, 2) + ", BIOS " + List(expected.Words[i], 0, 99, 4);
        size_t bytesBefore = byteAt, wordsBefore = wordAt;
        if (TakeFront(observed, byteAt, expected.Bytes[i]) && TakeFront(words, wordAt, expected.Words[i])) {
            result.Lines.push_back({ProbeLine::Kind::Same, name + " (xdotool " + keys[i]->Xdotool + "): " +
                                                               simulated + ", as the simulated keyboard"});
            continue;
        }
        byteAt = bytesBefore;
        wordAt = wordsBefore;
        const KnownDifference* known = nullptr;
        for (const KnownDifference& difference : Known) {
            if (!known && name == difference.Key && TakeFront(observed, byteAt, difference.Bytes) &&
                TakeFront(words, wordAt, difference.Words)) {
                known = &difference;
            } else if (!known) {
                byteAt = bytesBefore;
                wordAt = wordsBefore;
            }
        }
        if (known) {
            result.Lines.push_back({ProbeLine::Kind::KnownDifference,
                                    name + " (xdotool " + keys[i]->Xdotool + "): DOSBox " + List(known->Bytes, 0, 99, 2) +
                                        ", BIOS " + List(known->Words, 0, 99, 4) + "; simulated keyboard " +
                                        simulated + ". " + known->Why});
            continue;
        }
        byteAt = bytesBefore;
        wordAt = wordsBefore;
        result.Passed = false;
        std::string unread = !unreadBytes.empty() ? unreadBytes : unreadWords;
        if (!unread.empty() && (byteAt + expected.Bytes[i].size() > observed.size() ||
                                wordAt + expected.Words[i].size() > words.size())) {
            result.Lines.push_back({ProbeLine::Kind::Fault, name + ": the logs end in " + unread +
                                                                ", which is no hex number, before this key's codes"});
            break;
        }
        result.Lines.push_back({ProbeLine::Kind::Fault,
                                name + " (xdotool " + keys[i]->Xdotool + "): DOSBox delivered " +
                                    List(observed, byteAt, expected.Bytes[i].size() + 4, 2) + ", BIOS " +
                                    List(words, wordAt, expected.Words[i].size() + 1, 4) +
                                    "; the simulated keyboard " + simulated});
    }
    if (result.Passed && (byteAt < observed.size() || wordAt < words.size())) {
        result.Passed = false;
        result.Lines.push_back({ProbeLine::Kind::Fault, "DOSBox delivered more than the keys sent: " +
                                                            List(observed, byteAt, 12, 2) + ", BIOS " +
                                                            List(words, wordAt, 8, 4)});
    }
    return result;
}
