// The carried block's format: what a viewer file carries after the program
// for this one viewer. The program reads it (platform/carried_block.h), the
// host's writer writes it (host/viewer_file/carried_block_writer.h), and the
// start-up code is given its offsets (platform/dos/asm_offsets.cpp).
//
// The block lies in program memory (CarriedBlock()); the document it
// describes lies in a segment of its own and is read with DocumentMove().
// Byte layout, words little-endian:
//
//   offset  size  field
//   0       2     CarriedBytes: the whole block, this header included, a
//                 multiple of 16 (the document follows it on a paragraph)
//   2       2     the document's length in memory: a multiple of 160 from
//                 4,000 (25 rows) to 65,440 (409 rows)
//   4       2     the document's bytes as stored in the file, which pads
//                 them to a multiple of 16 (equal to the length in memory
//                 unless it is packed)
//   6       1     flags: bit 0 set for 16 background colours (bit 7 of an
//                 attribute a bright background, not blink); bit 1 set for
//                 a document stored packed (document/cell_unpacker.h),
//                 which the start-up code unpacks in place before the
//                 program starts
//   7       1     the cursor row left after the closing screen (1 to 25)
//   8       ...   the status bar's top row, then its bottom row, each a
//                 length-prefixed text; then the number of closing lines,
//                 and for each its row (1 to 25) and its length-prefixed
//                 text, in the order they are drawn; then zeros up to
//                 CarriedBytes.
//
// Every text is in the colour-code form of the text writer. The host's
// writer of the block (host/viewer_file/) promises every field in range and
// every text within its row; the program takes the block as it is.
#pragma once

#include <stdint.h>

constexpr uint16_t CarriedBytesAt = 0;
constexpr uint16_t DocumentBytesAt = 2;
constexpr uint16_t StoredDocumentBytesAt = 4;
constexpr uint16_t CarriedFlagsAt = 6;
constexpr uint16_t ClosingCursorRowAt = 7;
constexpr uint16_t CarriedTextsAt = 8;

constexpr uint8_t BackgroundIntensityFlag = 0x01;
constexpr uint8_t PackedDocumentFlag = 0x02;
