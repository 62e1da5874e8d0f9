/*
 * Formats a fault as one line of text, placing it by line number if it has one, else by byte
 * offset if known.
 */
#include "host/compiler/import_fault.h"

#include <cstdio>

std::string DescribeFault(const std::string& file, const ImportFault& fault) {
    std::string place = file;
    if (fault.Line > 0) {
        place += ":" + std::to_string(fault.Line);
        if (fault.Column > 0) place += ":" + std::to_string(fault.Column);
    } else if (fault.Offset != ImportFault::NoOffset) {
        place += ": byte " + std::to_string(fault.Offset);
    }
    return place + ": " + fault.What;
}

// Keeps the low byte: 11Bh gives "1Bh".
std::string HexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", value & 0xFFu);
    return text;
}
