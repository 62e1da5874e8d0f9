#include "tests/dosbox/scenario_keys.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace {

// Settling times: a row step or a jump is over within a frame or two, a
// page step after 23 frames.
constexpr double RowSettle = 0.25;
constexpr double PageSettle = 0.6;

const ScenarioKey Keys[] = {
    {"Up", "Up", KeyGreyUp, false, RowSettle},
    {"Down", "Down", KeyGreyDown, false, RowSettle},
    {"PgUp", "Prior", KeyGreyPgUp, false, PageSettle},
    {"PgDn", "Next", KeyGreyPgDn, false, PageSettle},
    {"Home", "Home", KeyGreyHome, false, RowSettle},
    {"End", "End", KeyGreyEnd, false, RowSettle},
    {"Left", "Left", KeyGreyLeft, false, RowSettle},
    {"Right", "Right", KeyGreyRight, false, RowSettle},
    {"Esc", "Escape", KeyEsc, false, 0.1},
    {"Enter", "Return", KeyEnter, false, RowSettle},
    {"Space", "space", KeySpace, false, RowSettle},
    {"Ctrl+Break", "ctrl+Break", KeyBreak, true, 0.3},
    {"Ctrl+C", "ctrl+c", KeyC, true, 0.3},
};

// The letters and digits, each its own name: their make codes are the
// keyboard model's (FindCharacterKey).
constexpr char TypedCharacters[] = "abcdefghijklmnopqrstuvwxyz1234567890";
constexpr size_t TypedCount = sizeof TypedCharacters - 1;

// The named keys, then the letters and digits.
const std::vector<ScenarioKey>& AllKeys() {
    static char names[TypedCount][2];
    static const std::vector<ScenarioKey> keys = [] {
        std::vector<ScenarioKey> all(std::begin(Keys), std::end(Keys));
        for (size_t i = 0; i < TypedCount; ++i) {
            names[i][0] = TypedCharacters[i];
            KeyId key{};
            bool shifted = false;
            FindCharacterKey(TypedCharacters[i], key, shifted);
            all.push_back({names[i], names[i], key, false, RowSettle});
        }
        return all;
    }();
    return keys;
}

}  // namespace

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const ScenarioKey* FindKey(const std::string& name) {
    for (const ScenarioKey& key : AllKeys()) {
        if (SameText(key.Name, name)) {
            return &key;
        }
    }
    return nullptr;
}

