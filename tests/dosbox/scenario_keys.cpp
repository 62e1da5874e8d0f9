#include "tests/dosbox/scenario_keys.h"

#include <algorithm>
#include <cctype>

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
    {"Left", "Left", KeyId{0x4B, true}, false, RowSettle},
    {"Right", "Right", KeyId{0x4D, true}, false, RowSettle},
    {"Esc", "Escape", KeyEsc, false, 0.1},
    {"Enter", "Return", KeyEnter, false, RowSettle},
    {"Space", "space", KeyId{0x39, false}, false, RowSettle},
    {"Ctrl+Break", "ctrl+Break", KeyBreak, true, 0.3},
    {"Ctrl+C", "ctrl+c", KeyC, true, 0.3},
    // Letters and digits: set 1 make codes of the main block.
    {"a", "a", {0x1E, false}, false, RowSettle}, {"b", "b", {0x30, false}, false, RowSettle},
    {"c", "c", {0x2E, false}, false, RowSettle}, {"d", "d", {0x20, false}, false, RowSettle},
    {"e", "e", {0x12, false}, false, RowSettle}, {"f", "f", {0x21, false}, false, RowSettle},
    {"g", "g", {0x22, false}, false, RowSettle}, {"h", "h", {0x23, false}, false, RowSettle},
    {"i", "i", {0x17, false}, false, RowSettle}, {"j", "j", {0x24, false}, false, RowSettle},
    {"k", "k", {0x25, false}, false, RowSettle}, {"l", "l", {0x26, false}, false, RowSettle},
    {"m", "m", {0x32, false}, false, RowSettle}, {"n", "n", {0x31, false}, false, RowSettle},
    {"o", "o", {0x18, false}, false, RowSettle}, {"p", "p", {0x19, false}, false, RowSettle},
    {"q", "q", {0x10, false}, false, RowSettle}, {"r", "r", {0x13, false}, false, RowSettle},
    {"s", "s", {0x1F, false}, false, RowSettle}, {"t", "t", {0x14, false}, false, RowSettle},
    {"u", "u", {0x16, false}, false, RowSettle}, {"v", "v", {0x2F, false}, false, RowSettle},
    {"w", "w", {0x11, false}, false, RowSettle}, {"x", "x", {0x2D, false}, false, RowSettle},
    {"y", "y", {0x15, false}, false, RowSettle}, {"z", "z", {0x2C, false}, false, RowSettle},
    {"1", "1", {0x02, false}, false, RowSettle}, {"2", "2", {0x03, false}, false, RowSettle},
    {"3", "3", {0x04, false}, false, RowSettle}, {"4", "4", {0x05, false}, false, RowSettle},
    {"5", "5", {0x06, false}, false, RowSettle}, {"6", "6", {0x07, false}, false, RowSettle},
    {"7", "7", {0x08, false}, false, RowSettle}, {"8", "8", {0x09, false}, false, RowSettle},
    {"9", "9", {0x0A, false}, false, RowSettle}, {"0", "0", {0x0B, false}, false, RowSettle},
};

}  // namespace

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const ScenarioKey* FindKey(const std::string& name) {
    for (const ScenarioKey& key : Keys) {
        if (SameText(key.Name, name)) {
            return &key;
        }
    }
    return nullptr;
}

