/*
 * Turns a grid of cells into coloured UTF-8 text, row by row. EncodeTerminalText settles the
 * palette, the usable colour bits and the code page table once, then has AppendAttribute write a
 * sequence only where the attribute changes.
 */
#include "host/compiler/terminal_export.h"

#include "host/codepage/code_page.h"
#include "host/compiler/document_picture.h"
#include "host/cp437/utf8.h"

namespace {

void AppendColour(std::string& out, const char* which, uint32_t rgb) {
    out += which;
    out += std::to_string(rgb >> 16 & 0xFF) + ';' + std::to_string(rgb >> 8 & 0xFF) + ';' +
           std::to_string(rgb & 0xFF);
}

void AppendAttribute(std::string& out, uint8_t attribute, bool iceColours, const std::array<uint32_t, 16>& palette,
                     uint8_t planes) {
    const bool blink = !iceColours && (attribute & 0x80) != 0;
    const int background = iceColours ? attribute >> 4 : (attribute >> 4) & 0x07;
    // The leading 0 resets first, so that blinking does not carry over from the cell before.
    out += blink ? "\x1B[0;5" : "\x1B[0";
    AppendColour(out, ";38;2;", palette[attribute & 0x0F & planes]);
    AppendColour(out, ";48;2;", palette[background & planes]);
    out += 'm';
}

}  // namespace

std::string EncodeTerminalText(const CellGrid& cells, bool iceColours, const DocumentLook& look) {
    const std::array<uint32_t, 16> palette = look.Palette ? PaletteColours(*look.Palette) : VgaPalette;
    // The mask limits both colours: with 07h, attribute 1Fh shows colour 7 on colour 1 instead of
    // 15 on 1.
    const uint8_t planes = look.Font && look.Font->GlyphCount() >= LookFontGlyphsTwoMaps ? 0x07 : 0x0F;
    const CodePageTable* table = FindCodePage(look.CodePage);
    if (table == nullptr) table = FindCodePage(DefaultCodePage);
    std::string out;
    for (int row = 0; row < cells.Rows(); ++row) {
        for (int column = 0; column < cells.Width(); ++column) {
            const Cell cell = cells.At(row, column);
            // Column 0 needs its own sequence even for an unchanged attribute, since the row
            // before ended with a reset.
            if (column == 0 || cell.Attribute != cells.At(row, column - 1).Attribute) {
                AppendAttribute(out, cell.Attribute, iceColours, palette, planes);
            }
            AppendUtf8(out, table->Unicode[cell.Character]);
        }
        out += "\x1B[0m\n";
    }
    return out;
}
