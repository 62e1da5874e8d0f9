// The document as UTF-8 text for a modern terminal: each cell's character
// in its Unicode form, coloured with 24-bit colour sequences in the VGA's
// colours. Every line ends with a reset, so that no colour runs on into the
// terminal's own background. A blinking cell blinks (SGR 5) on its dark
// background; with iCE colours bit 7 gives the bright background instead.
// The characters are those of the document's code page, the colours its
// palette's; a font of its own cannot be drawn there (with two character
// maps, attribute bit 3 only loses its brightness, as on the VGA).
#pragma once

#include <string>

#include "host/compiler/cell_grid.h"
#include "host/compiler/document_look.h"

std::string EncodeTerminalText(const CellGrid& cells, bool iceColours, const DocumentLook& look = DocumentLook{});
