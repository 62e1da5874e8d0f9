// A picture of the whole document, as many 80-cell rows as it has, drawn
// 16 scan lines a row by the screen renderer in the VGA's colours.
#pragma once

#include <stdint.h>

#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/document_look.h"
#include "host/picture/screen_picture.h"

// 80 * look.CellWidth() x 16 * rows RGB pixels, row by row from the top,
// for an 80-cell-wide document; a blinking cell is drawn in its visible
// phase, or with `brightBackgrounds` bit 7 as a bright background.
std::vector<uint8_t> RenderDocument(const CellGrid& cells, const Font8x16& font, bool brightBackgrounds = false,
                                    const ScreenLook& look = ScreenLook{});

// What a picture of a document is drawn with: its own font or its code
// page's, its own palette or the VGA's, 9 dots a cell where `spacing` (or,
// when that is Unstated, the document) asks for them, otherwise 8.
struct PictureLook {
    Font8x16 Font{};
    ScreenLook Screen;
};
// `codePageFont` replaces the code page's font when given and the document
// has none of its own.
PictureLook PictureLookOf(const DocumentLook& look, LetterSpacing spacing, const Font8x16* codePageFont = nullptr);

// The 16 colours of `palette` as the monitor shows them, 0xRRGGBB.
std::array<uint32_t, 16> PaletteColours(const DocumentPalette& palette);
