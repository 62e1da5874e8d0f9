// PCBoard art: text for the PCBoard bulletin board, drawn on the text
// screen of text_screen.h (ANSI sequences mixed in draw as they do there,
// since the board passed them on to the caller's ANSI terminal) with the
// board's @ codes:
//
//   @X, then two hex digits in capitals: the attribute of what follows,
//       background digit then foreground digit (a background digit 8 to F
//       sets bit 7: blink, or a bright background with iCE colours), as the
//       viewer's own texts write colours
//   @CLS@  the screen cleared in the current attribute, cursor to the top
//          left, as ESC[2J
//   @POS:N@  the cursor to column N (from 1) of its row
//
// Any other @ is drawn as the character, as the board showed it. The first
// row starts in 07h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"
#include "host/compiler/text_screen.h"

bool ReadPcboard(std::string_view data, CellGrid& cells, std::vector<std::string>& notes, ImportFault& fault,
                 LineFeed lineFeed = LineFeed::Down);

// How many well-formed @X colour codes `data` holds, up to `enough`.
size_t CountPcboardCodes(std::string_view data, size_t enough);
