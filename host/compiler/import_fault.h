// Why a document file was refused, and where: a byte offset into the file
// for the binary formats and escape sequences, a line and column for text.
#pragma once

#include <stddef.h>

#include <string>

struct ImportFault {
    static constexpr size_t NoOffset = static_cast<size_t>(-1);
    size_t Offset = NoOffset;  // from 0, the first byte of the file
    int Line = 0;              // from 1; 0 when the fault has no line
    int Column = 0;            // from 1; 0 when only the line is known
    std::string What;

    static ImportFault AtByte(size_t offset, std::string what) {
        ImportFault fault;
        fault.Offset = offset;
        fault.What = std::move(what);
        return fault;
    }
    static ImportFault AtLine(int line, int column, std::string what) {
        ImportFault fault;
        fault.Line = line;
        fault.Column = column;
        fault.What = std::move(what);
        return fault;
    }
    static ImportFault Whole(std::string what) {
        ImportFault fault;
        fault.What = std::move(what);
        return fault;
    }
};

// "FILE:LINE:COLUMN: what", "FILE: byte N: what" or "FILE: what".
std::string DescribeFault(const std::string& file, const ImportFault& fault);

// Two-digit hexadecimal with the h suffix the PC's documentation uses: "1Bh".
std::string HexByte(unsigned value);
