/*
 * Reads the SAUCE record at the end of a file into a SauceRecord, and writes one back to bytes.
 * SplitSauce recognises the record, reads its fields through Field, Byte, Le16 and Le32, then
 * steps back over the comment block; Body is what precedes both. EncodeSauce uses the same offsets
 * in the other direction, so a change to the layout affects both. Body and Data() are views into
 * the caller's bytes, which must outlive the split, while the text fields are copies.
 */
#include "host/compiler/sauce_record.h"

#include <algorithm>

namespace {

constexpr std::string_view RecordId = "SAUCE00";
constexpr std::string_view CommentId = "COMNT";

// Field offsets within the record.
constexpr size_t TitleAt = 7, TitleBytes = 35;
constexpr size_t AuthorAt = 42, AuthorBytes = 20;
constexpr size_t GroupAt = 62, GroupBytes = 20;
constexpr size_t DateAt = 82, DateBytes = 8;
constexpr size_t FileSizeAt = 90;
constexpr size_t DataTypeAt = 94;
constexpr size_t FileTypeAt = 95;
constexpr size_t TInfoAt = 96;
constexpr size_t CommentsAt = 104;
constexpr size_t FlagsAt = 105;
// The last field ends at 106 + 22 = 128, the size of the record, so the fields fill it without a
// gap.
constexpr size_t FontNameAt = 106, FontNameBytes = 22;

// Goes through uint8_t because char may be signed: a byte of 90h would otherwise widen to a
// negative number and spoil the shifts and ORs below.
uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// The low byte comes first: 84h 00h reads as 132.
uint16_t Le16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(Byte(bytes, at) | Byte(bytes, at + 1) << 8);
}

uint32_t Le32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(Le16(bytes, at)) | static_cast<uint32_t>(Le16(bytes, at + 2)) << 16;
}

// A space- or NUL-padded text field without its padding.
std::string Field(std::string_view bytes, size_t at, size_t length) {
    std::string_view field = bytes.substr(at, length);
    // The text ends at the first NUL, whatever follows it. Without a NUL, find gives npos and the
    // whole field is kept.
    size_t end = field.find('\0');
    field = field.substr(0, end);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return std::string(field);
}

// Cuts or pads the text to exactly `length` bytes, so that the replacement never changes the
// record's size or shifts the fields after it.
void PutField(std::string& record, size_t at, size_t length, const std::string& text, char pad) {
    std::string field = text.substr(0, std::min(text.size(), length));
    field.resize(length, pad);
    record.replace(at, length, field);
}

void Put16(std::string& record, size_t at, uint16_t value) {
    record[at] = static_cast<char>(value & 0xFF);
    record[at + 1] = static_cast<char>(value >> 8);
}

}  // namespace

int SauceRecord::Width() const {
    switch (static_cast<SauceDataType>(DataType)) {
        case SauceDataType::Character:
            return FileType <= SauceAnsimationFile || FileType == SaucePcboardFile || FileType == SauceAvatarFile ||
                           FileType == SauceTundraDrawFile
                       ? TInfo[0]
                       : 0;
        case SauceDataType::BinaryText:
            // The width is stored halved in one byte: 40 means 80 cells, and 255 gives the widest,
            // 510.
            return FileType * 2;
        case SauceDataType::XBin:
            return TInfo[0];
        default:
            return 0;
    }
}

// The flag counts only for the kinds listed here; an XBin record gives false even with the bit
// set.
bool SauceRecord::IceColours() const {
    auto type = static_cast<SauceDataType>(DataType);
    bool flagged = (type == SauceDataType::Character && FileType <= SauceAnsimationFile) ||
                   type == SauceDataType::BinaryText;
    return flagged && (Flags & SauceIceColours) != 0;
}

std::string_view SauceSplit::Data() const {
    std::string_view data = Body;
    // FileSize decides whether a last 1Ah is data. With a Body of "art" and 1Ah, a FileSize of 3
    // differs from 4 and the byte is dropped; a FileSize of 4 would keep it. At most one byte
    // goes.
    if (Sauce && !data.empty() && Byte(data, data.size() - 1) == EndOfFileByte &&
        Sauce->FileSize != data.size()) {
        data.remove_suffix(1);
    }
    return data;
}

bool SplitSauce(std::string_view file, SauceSplit& split, ImportFault& fault) {
    // Set first, so that the early returns, and the faults too, leave the whole file as Body with
    // no record.
    split = SauceSplit{file, std::nullopt};
    if (file.size() < SauceRecordBytes) return true;
    const size_t recordAt = file.size() - SauceRecordBytes;
    std::string_view bytes = file.substr(recordAt);
    if (bytes.substr(0, RecordId.size()) != RecordId) return true;

    SauceRecord record;
    record.Title = Field(bytes, TitleAt, TitleBytes);
    record.Author = Field(bytes, AuthorAt, AuthorBytes);
    record.Group = Field(bytes, GroupAt, GroupBytes);
    record.Date = Field(bytes, DateAt, DateBytes);
    record.FileSize = Le32(bytes, FileSizeAt);
    record.DataType = Byte(bytes, DataTypeAt);
    record.FileType = Byte(bytes, FileTypeAt);
    for (size_t i = 0; i < 4; ++i) record.TInfo[i] = Le16(bytes, TInfoAt + 2 * i);
    record.Flags = Byte(bytes, FlagsAt);
    record.FontName = Field(bytes, FontNameAt, FontNameBytes);

    size_t dataEnd = recordAt;
    const size_t comments = Byte(bytes, CommentsAt);
    if (comments > 0) {
        const size_t blockBytes = CommentId.size() + comments * SauceCommentBytes;
        // Checked before the subtraction below, which would wrap around as size_t. One comment
        // line needs 5 + 64 = 69 bytes before the record.
        if (blockBytes > recordAt) {
            fault = ImportFault::AtByte(recordAt + CommentsAt,
                                        "the SAUCE record counts " + std::to_string(comments) +
                                            " comment lines, but the file has only " +
                                            std::to_string(recordAt) + " bytes before the record");
            return false;
        }
        // The block has no pointer to it; its start follows from the count. With the record at
        // byte 200 and two lines it is 200 - 133 = 67.
        const size_t blockAt = recordAt - blockBytes;
        if (file.substr(blockAt, CommentId.size()) != CommentId) {
            fault = ImportFault::AtByte(blockAt, "expected the COMNT block of the " +
                                                     std::to_string(comments) +
                                                     " comment lines that the SAUCE record counts");
            return false;
        }
        for (size_t i = 0; i < comments; ++i) {
            record.Comments.push_back(
                Field(file, blockAt + CommentId.size() + i * SauceCommentBytes, SauceCommentBytes));
        }
        dataEnd = blockAt;
    }
    split.Body = file.substr(0, dataEnd);
    split.Sauce = std::move(record);
    return true;
}

std::string EncodeSauce(const SauceRecord& record) {
    std::string out;
    // The count has a single byte in the record, so lines after the 255th are left out.
    const size_t comments = std::min<size_t>(record.Comments.size(), 255);
    if (comments > 0) {
        out += CommentId;
        for (size_t i = 0; i < comments; ++i) {
            // Each line takes exactly 64 bytes, since the reader finds line i by multiplying, not
            // by a separator.
            std::string line = record.Comments[i].substr(0, SauceCommentBytes);
            line.resize(SauceCommentBytes, ' ');
            out += line;
        }
    }
    std::string bytes(SauceRecordBytes, '\0');
    bytes.replace(0, RecordId.size(), RecordId);
    PutField(bytes, TitleAt, TitleBytes, record.Title, ' ');
    PutField(bytes, AuthorAt, AuthorBytes, record.Author, ' ');
    PutField(bytes, GroupAt, GroupBytes, record.Group, ' ');
    PutField(bytes, DateAt, DateBytes, record.Date, ' ');
    Put16(bytes, FileSizeAt, static_cast<uint16_t>(record.FileSize & 0xFFFF));
    Put16(bytes, FileSizeAt + 2, static_cast<uint16_t>(record.FileSize >> 16));
    bytes[DataTypeAt] = static_cast<char>(record.DataType);
    bytes[FileTypeAt] = static_cast<char>(record.FileType);
    for (size_t i = 0; i < 4; ++i) Put16(bytes, TInfoAt + 2 * i, record.TInfo[i]);
    bytes[CommentsAt] = static_cast<char>(comments);
    bytes[FlagsAt] = static_cast<char>(record.Flags);
    // The font name is padded with NULs where the other text fields take spaces; Field removes
    // both.
    PutField(bytes, FontNameAt, FontNameBytes, record.FontName, '\0');
    return out + bytes;
}
