/*
 * Finds code page tables by number and codes by character, both by linear search, and lists the
 * covered numbers for messages.
 */
#include "host/codepage/code_page.h"

const CodePageTable* FindCodePage(int number) {
    for (size_t i = 0; i < CodePageTableCount; ++i) {
        if (CodePageTables[i].Number == number) return &CodePageTables[i];
    }
    return nullptr;
}

std::string CoveredCodePages() {
    std::string list;
    for (size_t i = 0; i < CodePageTableCount; ++i) {
        if (i > 0) list += i + 1 == CodePageTableCount ? " and " : ", ";
        list += std::to_string(CodePageTables[i].Number);
    }
    return list;
}

int CodeOf(const CodePageTable& table, char32_t codePoint) {
    // Code 0 also holds U+0020, so starting there would break the answer for a space.
    for (int code = 1; code < 256; ++code) {
        if (table.Unicode[code] == codePoint) return code;
    }
    return -1;
}
