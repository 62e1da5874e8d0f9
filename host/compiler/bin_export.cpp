/*
 * Writes a grid as its raw cell bytes, an end-of-file byte and a SAUCE record. Only the
 * descriptive fields come from the caller's record; size, type, width and flags are set from what
 * is written.
 */
#include "host/compiler/bin_export.h"

std::string EncodeBinWithSauce(const CellGrid& cells, bool iceColours,
                               const std::optional<SauceRecord>& described) {
    const std::vector<uint8_t> bytes = cells.Bytes();
    SauceRecord record;
    if (described) {
        record.Title = described->Title;
        record.Author = described->Author;
        record.Group = described->Group;
        record.Date = described->Date;
        record.Comments = described->Comments;
    }
    record.FileSize = static_cast<uint32_t>(bytes.size());
    record.DataType = static_cast<uint8_t>(SauceDataType::BinaryText);
    // SAUCE keeps a BIN's width halved in this one byte: 80 columns give 40, so widths must be
    // even and at most 510.
    record.FileType = static_cast<uint8_t>(cells.Width() / 2);
    record.Flags = iceColours ? SauceIceColours : 0;
    record.FontName = "IBM VGA";
    std::string out(bytes.begin(), bytes.end());
    out += static_cast<char>(EndOfFileByte);
    return out + EncodeSauce(record);
}
