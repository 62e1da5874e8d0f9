/*
 * Turns the built document into one string of terminal text, a line per row, coloured for `depth`.
 */
#include "tests/terminal/bench/document_text.h"

#include <vector>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "host/terminal/line_text.h"

std::string DocumentText(ColourDepth depth) {
    PenColours colours(depth);
    std::vector<uint8_t> image(DocumentImage, DocumentImage + DocumentImageBytes);
    std::string out;
    for (int row = 0; row < DocumentImageBytes / RowBytes; ++row) {
        TextLine line = LineAt(image, row * RowBytes);
        // A fresh pen for each row matches the reset sequence that ends the previous one.
        Pen pen;
        AppendLineText(line, VisibleLength(line), colours, pen, false, out);
        out += "\x1b[0m\n";
    }
    return out;
}
