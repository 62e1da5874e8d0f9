#include "decoration/coded_text.h"

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_state.h"
#include "platform/vga.h"

namespace {

// The status page: 25 rows of RowCells cells from text memory offset 0.
constexpr uint8_t StatusPageRows = 25;

// The value of a colour code's digit: "0" to "9", and for the foreground
// also capital "A" to "F"; any other byte counts as 0.
uint8_t CodeDigit(uint8_t byte, bool foreground) {
    if (byte >= '0' && byte <= '9') {
        return static_cast<uint8_t>(byte - '0');
    }
    if (foreground && byte >= 'A' && byte <= 'F') {
        return static_cast<uint8_t>(byte - 'A' + 10);
    }
    return 0;
}

}  // namespace

void WriteCodedText(const uint8_t* text, uint8_t column, uint8_t row) {
    uint16_t length = text[0];
    uint16_t offset = static_cast<uint16_t>((row - 1) * RowBytes + (column - 1) * 2);
    // Cells are drawn up to the end of the text's row of the status page
    // and never past it; from a place off the page none are.
    const bool onPage =
        static_cast<uint8_t>(row - 1) < StatusPageRows && static_cast<uint8_t>(column - 1) < RowCells;
    const uint16_t rowEnd = onPage ? static_cast<uint16_t>(row * RowBytes) : 0;
    for (uint16_t i = 1; i <= length; ++i) {
        // A code directly after another is a code too.
        while (text[i] == '@') {
            // A missing digit at the end of the text counts as 0.
            uint8_t background = i + 2 <= length ? CodeDigit(text[i + 2], false) : 0;
            uint8_t foreground = i + 3 <= length ? CodeDigit(text[i + 3], true) : 0;
            Program.CurrentAttribute = static_cast<uint8_t>(background * 16 + foreground);
            i += 4;
            if (i > length) {
                return;
            }
        }
        if (offset < rowEnd) {
            uint8_t cell[2] = {text[i], Program.CurrentAttribute};
            TextMove(offset, cell, 2);
        }
        offset += 2;
    }
}
