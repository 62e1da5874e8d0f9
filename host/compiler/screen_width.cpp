/*
 * Brings a grid to the screen's width by one of three paths: a wider grid fails, an equal one is
 * copied whole, and a narrower one is copied cell by cell into a new 80-cell grid. Only the last
 * path sets `note`; on failure `fitted` keeps its old content.
 */
#include "host/compiler/screen_width.h"

bool FitScreenWidth(const CellGrid& cells, CellGrid& fitted, std::string& note, std::string& fault) {
    note.clear();
    if (cells.Width() > ScreenWidthCells) {
        fault = "the document is " + std::to_string(cells.Width()) + " cells wide; the screen's rows are " +
                std::to_string(ScreenWidthCells) + " cells wide";
        // Looks from index 80 on, row by row, so the first cell that differs from a blank is
        // named; if the excess is all blank, the fault gives the widths alone.
        for (int row = 0; row < cells.Rows(); ++row) {
            for (int column = ScreenWidthCells; column < cells.Width(); ++column) {
                if (cells.At(row, column) != Cell{}) {
                    fault += " (row " + std::to_string(row + 1) + " is drawn on in column " +
                             std::to_string(column + 1) + ")";
                    return false;
                }
            }
        }
        return false;
    }
    if (cells.Width() == ScreenWidthCells) {
        fitted = cells;
        return true;
    }
    fitted = CellGrid(ScreenWidthCells);
    fitted.GrowTo(cells.Rows());
    for (int row = 0; row < cells.Rows(); ++row) {
        for (int column = 0; column < cells.Width(); ++column) fitted.Set(row, column, cells.At(row, column));
    }
    note = "widened from " + std::to_string(cells.Width()) + " to " + std::to_string(ScreenWidthCells) +
           " cells a row with blanks in attribute 07h";
    return true;
}
