// Names for the cases of parameterised tests, so that each case is listed
// (and selected with ctest -R) by what it is, not by its bytes.
#pragma once

#include <string>
#include <string_view>

// `text` as a case name: letters and digits kept, every other byte "_";
// an empty text is "empty".
inline std::string CaseName(std::string_view text) {
    if (text.empty()) {
        return "empty";
    }
    std::string name;
    for (char c : text) {
        bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        name += letterOrDigit ? c : '_';
    }
    return name;
}
