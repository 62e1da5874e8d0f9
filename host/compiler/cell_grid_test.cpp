/*
 * Takes one narrow grid through growing, reading past its end, shrinking and growing again.
 */
#include "host/compiler/cell_grid.h"

#include <gtest/gtest.h>

namespace {

TEST(CellGrid, GrowsByBlankRowsAndLaysOutCellsAsTextMemoryDoes) {
    CellGrid cells(3);
    EXPECT_EQ(cells.Rows(), 0);
    // Writing to row 1 of an empty grid adds rows 0 and 1, five blank cells before the 'z'.
    cells.Set(1, 2, Cell{'z', 0x4E});
    ASSERT_EQ(cells.Rows(), 2);
    EXPECT_EQ(cells.At(0, 0), (Cell{' ', 0x07}));
    EXPECT_EQ(cells.At(5, 1), Cell{}) << "past the last row";
    EXPECT_EQ(cells.Bytes(), (std::vector<uint8_t>{' ', 7, ' ', 7, ' ', 7, ' ', 7, ' ', 7, 'z', 0x4E}));
    cells.ShrinkTo(1);
    EXPECT_EQ(cells.Rows(), 1);
    cells.GrowTo(4);
    EXPECT_EQ(cells.At(1, 2), Cell{}) << "a row dropped and grown again is blank";
}

}  // namespace
