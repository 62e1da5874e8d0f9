// ANSI art as the DOS console driver ANSI.SYS draws it on an 80 x 25 colour
// text screen: the text screen of text_screen.h, with nothing but its
// control codes and escape sequences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"
#include "host/compiler/text_screen.h"

// Draws `data` (a file's bytes before any SAUCE record) into 80-cell rows.
// `notes` receives one line for each kind of sequence passed over.
bool ReadAnsiArt(std::string_view data, CellGrid& cells, std::vector<std::string>& notes,
                 ImportFault& fault, LineFeed lineFeed = LineFeed::Down);
