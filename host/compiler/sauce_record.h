// The 128-byte record that art tools append to a file to describe it: its
// title, author, group, date, kind and layout, with an optional block of
// 64-character comment lines before it. It starts "SAUCE00" 128 bytes from
// the end; the comment block starts "COMNT"; an end-of-file byte (1Ah)
// usually precedes both, so that DOS's TYPE stops before them.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/import_fault.h"

constexpr size_t SauceRecordBytes = 128;
constexpr size_t SauceCommentBytes = 64;
constexpr uint8_t EndOfFileByte = 0x1A;

// Kinds of data a record describes, and the kinds of character data.
enum class SauceDataType : uint8_t { None = 0, Character = 1, BinaryText = 5, XBin = 6 };
constexpr uint8_t SauceAsciiFile = 0;
constexpr uint8_t SauceAnsiFile = 1;
constexpr uint8_t SauceAnsimationFile = 2;
constexpr uint8_t SaucePcboardFile = 4;
constexpr uint8_t SauceAvatarFile = 5;
constexpr uint8_t SauceSourceFile = 7;
constexpr uint8_t SauceTundraDrawFile = 8;

// Flag bit 0: the blink bit of an attribute selects a bright background.
constexpr uint8_t SauceIceColours = 0x01;

struct SauceRecord {
    // Text fields in code page 437, without the padding spaces or NULs.
    std::string Title;   // up to 35 characters
    std::string Author;  // up to 20
    std::string Group;   // up to 20
    std::string Date;    // CCYYMMDD
    uint32_t FileSize = 0;  // the bytes of data before the record
    uint8_t DataType = 0;
    uint8_t FileType = 0;
    uint16_t TInfo[4] = {0, 0, 0, 0};
    uint8_t Flags = 0;
    std::string FontName;  // up to 22
    std::vector<std::string> Comments;  // each up to 64 characters

    // The width in cells that the record gives, or 0 when it gives none:
    // TInfo1 of character art (ASCII, ANSi, ANSiMation, PCBoard, Avatar,
    // TundraDraw) and XBin, twice the FileType of BinaryText.
    int Width() const;
    // Whether the record asks for bright backgrounds instead of blink.
    bool IceColours() const;
};

// A file taken apart into what precedes the record and the record itself.
struct SauceSplit {
    std::string_view Body;  // the whole file when it has no record
    std::optional<SauceRecord> Sauce;

    // Body less the end-of-file byte before the comment block and record,
    // unless the record's FileSize counts that byte as data.
    std::string_view Data() const;
};

// Finds the record at the end of `file`. A record whose comment block is
// missing or cut off is a fault.
bool SplitSauce(std::string_view file, SauceSplit& split, ImportFault& fault);

// The comment block (when there are comments) and the record, in that
// order, for appending after the data and an end-of-file byte. Text fields
// longer than their room are cut; Comments gives the comment count.
std::string EncodeSauce(const SauceRecord& record);
