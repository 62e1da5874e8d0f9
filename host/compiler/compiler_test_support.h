// Fixtures for the compiler's tests: files in a fresh directory, SAUCE
// records made to order, and the cases that tables of readers' tests share.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/compiler/cell_grid.h"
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

// A cell that a case expects, rows and columns from 0.
struct Probe {
    int Row;
    int Column;
    char Character;
    uint8_t Attribute;
};

// Text art drawn: its bytes, the rows it comes to and cells it must hold.
struct DrawingCase {
    const char* Name;
    std::string Input;
    int Rows;
    std::vector<Probe> Cells;
};

inline std::ostream& operator<<(std::ostream& out, const DrawingCase& c) { return out << c.Name; }

inline void ExpectDrawing(const CellGrid& cells, const DrawingCase& c) {
    EXPECT_EQ(cells.Rows(), c.Rows);
    for (const Probe& p : c.Cells) {
        EXPECT_EQ(cells.At(p.Row, p.Column), (Cell{static_cast<uint8_t>(p.Character), p.Attribute}))
            << "row " << p.Row << " column " << p.Column;
    }
}

// A file a reader refuses, the byte it names and what it says.
struct ByteFaultCase {
    const char* Name;
    std::string File;
    size_t Offset;
    std::string What;
};

inline std::ostream& operator<<(std::ostream& out, const ByteFaultCase& c) { return out << c.Name; }
