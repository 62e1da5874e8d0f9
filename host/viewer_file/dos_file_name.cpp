#include "host/viewer_file/dos_file_name.h"

namespace {

// The characters of a DOS name besides letters and digits.
constexpr const char* DosPunctuation = "!#$%&'()-@^_`{}~";

bool IsDosCharacter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80) return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    for (const char* p = DosPunctuation; *p != 0; ++p) {
        if (*p == c) return true;
    }
    return false;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `part` in upper case with blanks and dots left out and every other
// character DOS refuses made "_"; `lossy` set when anything changed but
// the letter case.
std::string Basis(const std::string& part, bool& lossy) {
    std::string out;
    for (char c : part) {
        if (c == ' ' || c == '.') {
            lossy = true;
        } else if (IsDosCharacter(c)) {
            out += Upper(c);
        } else {
            out += '_';
            lossy = true;
        }
    }
    return out;
}

}  // namespace

bool IsDosName(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
    if (dot != std::string::npos && extension.empty()) return false;
    for (char c : stem + extension) {
        if (!IsDosCharacter(c)) return false;
    }
    return true;
}

std::string DosShortName(const std::string& name) {
    if (IsDosName(name)) {
        std::string upper;
        for (char c : name) upper += Upper(c);
        return upper;
    }
    // Leading dots are dropped; the extension is what follows the last dot.
    size_t first = name.find_first_not_of('.');
    const std::string trimmed = first == std::string::npos ? std::string() : name.substr(first);
    const size_t dot = trimmed.rfind('.');
    bool lossy = first != 0;
    std::string stem = Basis(trimmed.substr(0, dot), lossy);
    std::string extension = dot == std::string::npos ? std::string() : Basis(trimmed.substr(dot + 1), lossy);
    if (extension.size() > 3) {
        extension.resize(3);
        lossy = true;
    }
    if (stem.size() > 8) lossy = true;
    if (stem.empty()) stem = "_";
    if (lossy) {
        if (stem.size() > 6) stem.resize(6);
        stem += "~1";
    }
    return extension.empty() ? stem : stem + "." + extension;
}
