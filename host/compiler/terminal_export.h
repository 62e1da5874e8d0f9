// The document as UTF-8 text for a modern terminal: each cell's character
// in its Unicode form, coloured with 24-bit colour sequences in the VGA's
// colours. Every line ends with a reset, so that no colour runs on into the
// terminal's own background. A blinking cell blinks (SGR 5) on its dark
// background; with iCE colours bit 7 gives the bright background instead.
#pragma once

#include <string>

#include "host/compiler/cell_grid.h"

std::string EncodeTerminalText(const CellGrid& cells, bool iceColours);
