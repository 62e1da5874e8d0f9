// Plain text in code page 437, as an nfo or file_id.diz viewer shows it:
// every byte a character in attribute 07h, lines ended by LF or CR LF, a tab
// filling with blanks to the next multiple of 8 cells, the text ending at an
// end-of-file byte (1Ah). Control codes other than those are drawn as the
// symbols the PC shows for them. A carriage return anywhere is dropped, as
// viewers do, so that CR CR LF ends one line.
//
// The grid is 80 cells wide. Blanks at the end of a line are the same as the
// filling of a short row and are not counted; a line longer than 80 cells
// goes on in column 1 of the next row, as the DOS console wraps it, 80
// cells a row. A line that fills its last row exactly ends with that row,
// as an 80-cell line does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"

// False only for text that would need more than MaxDocumentCells cells.
// `notes` receives a line when lines were wrapped.
bool ReadPlainText(std::string_view text, CellGrid& cells, std::vector<std::string>& notes, ImportFault& fault);

// Whether `text`, up to its first end-of-file byte, could be text: false,
// with `fault` at the byte, for a NUL or a run of TextControlRun control
// codes other than tab, line ends, form feed and escape, which no text
// holds (art draws with a few of the PC's control-code symbols, not runs of
// them).
constexpr size_t TextControlRun = 6;
bool LooksLikeText(std::string_view text, ImportFault& fault);
