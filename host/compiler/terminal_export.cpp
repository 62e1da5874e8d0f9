#include "host/compiler/terminal_export.h"

#include "host/cp437/cp437_text.h"
#include "host/picture/screen_picture.h"

namespace {

void AppendColour(std::string& out, const char* which, uint32_t rgb) {
    out += which;
    out += std::to_string(rgb >> 16 & 0xFF) + ';' + std::to_string(rgb >> 8 & 0xFF) + ';' +
           std::to_string(rgb & 0xFF);
}

void AppendAttribute(std::string& out, uint8_t attribute, bool iceColours) {
    const bool blink = !iceColours && (attribute & 0x80) != 0;
    const int background = iceColours ? attribute >> 4 : (attribute >> 4) & 0x07;
    out += blink ? "\x1B[0;5" : "\x1B[0";
    AppendColour(out, ";38;2;", VgaPalette[attribute & 0x0F]);
    AppendColour(out, ";48;2;", VgaPalette[background]);
    out += 'm';
}

}  // namespace

std::string EncodeTerminalText(const CellGrid& cells, bool iceColours) {
    std::string out;
    for (int row = 0; row < cells.Rows(); ++row) {
        for (int column = 0; column < cells.Width(); ++column) {
            const Cell cell = cells.At(row, column);
            if (column == 0 || cell.Attribute != cells.At(row, column - 1).Attribute) {
                AppendAttribute(out, cell.Attribute, iceColours);
            }
            AppendCp437AsUtf8(out, cell.Character);
        }
        out += "\x1B[0m\n";
    }
    return out;
}
