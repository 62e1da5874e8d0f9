// Reads the MZ header of a DOS executable made by the project's viewer file
// writer (host/viewer_file/viewer_exe.h) and works out what DOS will give
// the program.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct MzLayout {
    uint32_t FileBytes = 0;        // as the header counts them
    uint32_t HeaderBytes = 0;
    uint32_t LoadBytes = 0;        // the load image after the header
    uint16_t Relocations = 0;
    uint16_t MinimumParagraphs = 0;
    uint16_t MaximumParagraphs = 0;
    uint16_t InitialSs = 0, InitialSp = 0, InitialCs = 0, InitialIp = 0;
    uint16_t DataEnd = 0;          // end of the uninitialised data (MzDataEnd)
    uint16_t StackTop = 0;         // top of the program's own stack (MzStackTop)
    // Memory DOS allocates: the PSP, the load image in whole paragraphs and
    // the minimum allocation (equal to the maximum).
    uint32_t AllocatedBytes() const;
    // Room between the end of the uninitialised data and the top of the
    // program's stack.
    uint32_t StackBytes() const { return StackTop - DataEnd; }
};

// Parses `file`; on a fault returns false and says what is wrong.
bool ReadMzLayout(const std::vector<uint8_t>& file, MzLayout& layout, std::string& error);
