// Plain text in code page 437, as an nfo or file_id.diz viewer shows it:
// every byte a character in attribute 07h, lines ended by LF or CR LF, a tab
// filling with blanks to the next multiple of 8 cells, the text ending at an
// end-of-file byte (1Ah). Control codes other than those are drawn as the
// symbols the PC shows for them. A carriage return anywhere is dropped, as
// viewers do, so that CR CR LF ends one line.
//
// Blanks at the end of a line are the same as the filling of a short row
// and are not counted in the width; the grid is 80 cells wide, or as wide as
// the longest line when one is longer.
#pragma once

#include <string_view>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"

// False only for text that would need more than MaxDocumentCells cells.
bool ReadPlainText(std::string_view text, CellGrid& cells, ImportFault& fault);
