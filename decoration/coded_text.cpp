#include "decoration/coded_text.h"

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace {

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
    for (uint16_t i = 1; i <= length; ++i) {
        // A code directly after another is a code too.
        while (text[i] == '@') {
            // A missing digit at the end of the text counts as 0.
            uint8_t background = i + 2 <= length ? CodeDigit(text[i + 2], false) : 0;
            uint8_t foreground = i + 3 <= length ? CodeDigit(text[i + 3], true) : 0;
            CurrentAttribute = static_cast<uint8_t>(background * 16 + foreground);
            i += 4;
            if (i > length) {
                return;
            }
        }
        uint8_t cell[2] = {text[i], CurrentAttribute};
        TextMove(offset, cell, 2);
        offset += 2;
    }
}
