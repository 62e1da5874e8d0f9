// The fields of the MZ header as the project's viewer files lay it out,
// named once for the writer (host/viewer_file/viewer_exe.cpp) and the
// reader (host/mz/mz_info.cpp). Each is a little-endian word at its byte
// offset. The first 28 bytes are DOS's own; the words from 1Ch on are the
// project's, which DOS ignores, and let the host read a viewer file back.
#pragma once

#include <stddef.h>

constexpr size_t MzLastPageBytes = 0x02;      // bytes in the last 512-byte page, 0 for a whole one
constexpr size_t MzPages = 0x04;              // 512-byte pages of the file, the last one counted
constexpr size_t MzRelocations = 0x06;
constexpr size_t MzHeaderParagraphs = 0x08;
constexpr size_t MzMinimumParagraphs = 0x0A;  // allocation beyond the load image
constexpr size_t MzMaximumParagraphs = 0x0C;
constexpr size_t MzInitialSs = 0x0E;          // relative to the load segment
constexpr size_t MzInitialSp = 0x10;
constexpr size_t MzInitialIp = 0x14;
constexpr size_t MzInitialCs = 0x16;          // relative to the load segment
constexpr size_t MzRelocationTable = 0x18;      // where the relocation table starts
// DOS's own fields end here; the (empty) relocation table is said to start here.
constexpr size_t MzStandardFieldsBytes = 0x1C;
constexpr size_t MzImageBytes = 0x1C;         // the program's image, before the carried block
constexpr size_t MzDataEnd = 0x1E;            // end of the uninitialised data
constexpr size_t MzStackTop = 0x20;           // top of the program's stack, where the carried block goes
constexpr size_t MzPageBytes = 512;

// DOS counts memory in paragraphs of 16 bytes: the header, the allocation,
// and in a viewer file the carried block and the stored document each fill
// whole ones.
constexpr size_t Paragraph = 16;

// `bytes` rounded up to whole paragraphs.
constexpr size_t PadToParagraph(size_t bytes) {
    return (bytes + Paragraph - 1) / Paragraph * Paragraph;
}
