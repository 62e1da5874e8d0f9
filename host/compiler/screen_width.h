// Every picture of the document, the viewer's image and the exports alike,
// has rows of 80 cells, the width of the text screen.
#pragma once

#include <string>

#include "host/compiler/cell_grid.h"

constexpr int ScreenWidthCells = 80;

// `cells` as 80-cell rows. Narrower rows are filled with blanks in 07h, and
// `note` says so; a wider document is a fault that gives its width, the
// limit, and the first row drawn past column 80, if any.
bool FitScreenWidth(const CellGrid& cells, CellGrid& fitted, std::string& note, std::string& fault);
