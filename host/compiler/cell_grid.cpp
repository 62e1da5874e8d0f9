/*
 * Flattens the grid into two bytes a cell, so its size is rows * width * 2.
 */
#include "host/compiler/cell_grid.h"

std::vector<uint8_t> CellGrid::Bytes() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(Cells_.size() * 2);
    for (const Cell& cell : Cells_) {
        bytes.push_back(cell.Character);
        bytes.push_back(cell.Attribute);
    }
    return bytes;
}
