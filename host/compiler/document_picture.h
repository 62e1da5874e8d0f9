// A picture of the whole document, as many 80-cell rows as it has, drawn
// 16 scan lines a row by the screen renderer in the VGA's colours.
#pragma once

#include <stdint.h>

#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/picture/screen_picture.h"

// 640 x 16 * rows RGB pixels, row by row from the top, for an 80-cell-wide
// document; a blinking cell is drawn in its visible phase, or with
// `brightBackgrounds` bit 7 as a bright background.
std::vector<uint8_t> RenderDocument(const CellGrid& cells, const Font8x16& font, bool brightBackgrounds = false);
