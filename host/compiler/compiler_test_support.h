// Fixtures for the compiler's tests: files in a fresh directory, and SAUCE
// records made to order.
#pragma once

#include <string>

#include "host/compiler/sauce_record.h"
#include "tests/support/test_directory.h"

// A record for an ANSI file of `width` cells (0: none given).
inline SauceRecord AnsiSauce(int width, uint8_t flags = 0) {
    SauceRecord record;
    record.Title = "Title";
    record.Author = "Author";
    record.Group = "Group";
    record.Date = "19990101";
    record.DataType = static_cast<uint8_t>(SauceDataType::Character);
    record.FileType = SauceAnsiFile;
    record.TInfo[0] = static_cast<uint16_t>(width);
    record.Flags = flags;
    return record;
}

// A record for an 80-cell ANSI file in the font `fontName`.
inline SauceRecord FontSauce(const std::string& fontName, uint8_t flags = 0) {
    SauceRecord record = AnsiSauce(80, flags);
    record.FontName = fontName;
    return record;
}

// `data`, an end-of-file byte and `record`, as art tools save a file.
inline std::string WithSauce(const std::string& data, SauceRecord record) {
    record.FileSize = static_cast<uint32_t>(data.size());
    return data + "\x1A" + EncodeSauce(record);
}
