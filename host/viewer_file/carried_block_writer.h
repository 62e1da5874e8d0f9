// Writes the carried block (its layout is in platform/carried_block_layout.h) and
// pairs it with the document: what a viewer file carries after the program,
// and what the simulated PC's loader puts into the program's memory.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/viewer_file/viewer_texts.h"
#include "platform/vga.h"

// The document lengths the layout holds: whole rows of RowBytes, at least
// one page of 25 rows and at most what one 64 KiB segment holds.
constexpr int MinDocumentRows = 25;
constexpr int MaxDocumentRows = 409;

// The little-endian word at byte `at` of `bytes`, and its writing; the
// caller keeps at + 2 within `bytes`.
inline uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline void PutWord(std::vector<uint8_t>& bytes, size_t at, size_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

struct CarriedData {
    std::vector<uint8_t> Block;     // the carried block, a multiple of 16 bytes
    std::vector<uint8_t> Document;  // the document as it is stored
    // Not carried: the code page the document's codes are in, for showing
    // them in Unicode on the host while the viewer runs.
    int CodePage = 437;
};

// The carried data for `document` (whole rows, MinDocumentRows to
// MaxDocumentRows of them) and `texts` (within the limits of
// viewer_texts.h, each text at most 255 bytes), with 16 background
// colours when `backgroundIntensity`. False, with `fault` saying what is
// wrong, when either is out of bounds.
bool MakeCarriedData(const std::vector<uint8_t>& document, const ViewerTexts& texts, bool backgroundIntensity,
                     CarriedData& carried, std::string& fault);

// The carried data of a program that carries nothing: a block without
// texts, no document.
CarriedData EmptyCarriedData();
