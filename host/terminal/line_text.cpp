/*
 * Writes cells as text with colour escapes, passing one Pen from cell to cell so that an escape
 * appears only where the colours change. ClosingLines trims each row and gives it a new Pen.
 */
#include "host/terminal/line_text.h"

#include "host/terminal/glyphs.h"

int VisibleLength(const TextLine& line) {
    int length = TextColumns;
    // Mask 0x70 is the background: a blank with attribute 0x10 still shows blue and stays.
    while (length > 0 && IsBlankGlyph(line[length - 1].Character) && (line[length - 1].Attribute & 0x70) == 0) {
        --length;
    }
    return length;
}

void AppendLineText(const TextLine& line, int count, const PenColours& colours, Pen& pen, bool blackIsTerminal,
                    std::string& out) {
    for (int column = 0; column < count; ++column) {
        const TextCell& cell = line[column];
        int foreground = cell.Attribute & 0x0F;
        int background = (cell.Attribute >> 4) & 0x07;
        if (blackIsTerminal && background == 0) {
            background = TerminalBackground;
        }
        // A blank shows no foreground and a solid glyph no background, so the unseen colour is
        // passed as unknown.
        if (IsBlankGlyph(cell.Character)) {
            foreground = UnknownColour;
        } else if (IsSolidGlyph(cell.Character)) {
            background = UnknownColour;
        }
        colours.Change(pen, foreground, background, out);
        out += GlyphText(cell.Character);
    }
}

std::string ClosingLines(const std::vector<uint8_t>& text, int rows, const PenColours& colours) {
    std::string out;
    for (int row = 0; row < rows; ++row) {
        TextLine line = LineAt(text, row * TextColumns * 2);
        // Each line starts, and the first follows the viewer's own reset, in
        // the terminal's colours.
        Pen pen{UnknownColour, TerminalBackground};
        AppendLineText(line, VisibleLength(line), colours, pen, true, out);
        // A row that never left the terminal's colours, such as an empty one, gets no reset.
        if (pen.Foreground != UnknownColour || pen.Background != TerminalBackground) {
            out += "\x1b[0m";
        }
        out += "\r\n";
    }
    return out;
}
