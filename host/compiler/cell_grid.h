// A document read into cells: rows of cells of one width, each cell a code
// page 437 character and a VGA attribute, as many rows as the document has.
// Cells never written hold a blank in attribute 07h, which is also what the
// viewer fills short documents with.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

constexpr uint8_t BlankCharacter = 0x20;
constexpr uint8_t PlainAttribute = 0x07;

// The most cells a document may have when read: far more than any art file
// holds, and it keeps a damaged or hostile header from asking for gigabytes.
constexpr size_t MaxDocumentCells = size_t{1} << 24;

struct Cell {
    uint8_t Character = BlankCharacter;
    uint8_t Attribute = PlainAttribute;
    bool operator==(const Cell& other) const {
        return Character == other.Character && Attribute == other.Attribute;
    }
    bool operator!=(const Cell& other) const { return !(*this == other); }
};

class CellGrid {
public:
    CellGrid() : CellGrid(80) {}
    explicit CellGrid(int width) : Width_(width) {}

    int Width() const { return Width_; }
    int Rows() const { return static_cast<int>(Cells_.size() / static_cast<size_t>(Width_)); }

    // The cell at `row`, `column`; a blank for any row past the last.
    Cell At(int row, int column) const {
        return row < Rows() ? Cells_[Index(row, column)] : Cell{};
    }

    // Writes a cell, first adding blank rows up to `row` when needed.
    void Set(int row, int column, Cell cell) {
        GrowTo(row + 1);
        Cells_[Index(row, column)] = cell;
    }

    // Adds blank rows until the grid has at least `rows`.
    void GrowTo(int rows) {
        if (rows > Rows()) Cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(Width_));
    }

    // Drops rows past the first `rows`.
    void ShrinkTo(int rows) {
        if (rows < Rows()) Cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(Width_));
    }

    // Character and attribute bytes, row after row: the layout of text memory
    // and of BIN screen dumps.
    std::vector<uint8_t> Bytes() const;

private:
    size_t Index(int row, int column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(Width_) + static_cast<size_t>(column);
    }

    int Width_;
    std::vector<Cell> Cells_;
};

// Fills a grid's cells in reading order, row after row, up to `total`.
class CellFiller {
public:
    CellFiller(CellGrid& cells, size_t total) : Cells_(cells), Total_(total) {}
    size_t Written() const { return Written_; }
    size_t Left() const { return Total_ - Written_; }
    void Put(Cell cell) {
        const auto width = static_cast<size_t>(Cells_.Width());
        Cells_.Set(static_cast<int>(Written_ / width), static_cast<int>(Written_ % width), cell);
        ++Written_;
    }

private:
    CellGrid& Cells_;
    size_t Total_;
    size_t Written_ = 0;
};
