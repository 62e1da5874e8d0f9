// libFuzzer target for the viewer's command-tail switch parse: every input
// is a command tail (its bytes after the length byte, at most 255), and
// FirstArgumentIsSlowSwitch must say what a plain reading of its rule says:
// the first word, after any run of bytes 00h to 20h and up to the next such
// byte, upper-cased in ASCII only, is exactly "/TOLV". The tail is given in
// a buffer of exactly its length, so that a read past it is caught, and
// must come back unchanged.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/command_switches.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

bool Separator(uint8_t byte) { return byte <= 0x20; }

// The rule, read plainly.
bool IsSlowSwitch(const std::vector<uint8_t>& tail) {
    size_t at = 0;
    while (at < tail.size() && Separator(tail[at])) ++at;
    std::string word;
    for (; at < tail.size() && !Separator(tail[at]); ++at) {
        const uint8_t byte = tail[at];
        word += static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
    }
    return word == "/TOLV";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 255) return 0;
    const std::vector<uint8_t> tail(data, data + size);
    std::vector<uint8_t> prefixed(1 + size);
    prefixed[0] = static_cast<uint8_t>(size);
    std::copy(tail.begin(), tail.end(), prefixed.begin() + 1);
    const std::vector<uint8_t> before = prefixed;
    Check(FirstArgumentIsSlowSwitch(prefixed.data()) == IsSlowSwitch(tail));
    Check(prefixed == before);
    return 0;
}
