#include "decoration/coded_text.h"

#include "platform/console.h"
#include "platform/machine.h"

namespace {

constexpr uint16_t RowBytes = 160;

// Background digit: "0" to "9" only; anything else counts as 0.
uint8_t BackgroundDigit(uint8_t byte) {
    return (byte >= '0' && byte <= '9') ? static_cast<uint8_t>(byte - '0') : 0;
}

// Foreground digit: "0" to "9" and capital "A" to "F"; anything else is 0.
uint8_t ForegroundDigit(uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        return static_cast<uint8_t>(byte - '0');
    }
    if (byte >= 'A' && byte <= 'F') {
        return static_cast<uint8_t>(byte - 'A' + 10);
    }
    return 0;
}

}  // namespace

void WriteCodedText(const uint8_t* text, uint8_t column, uint8_t row) {
    uint16_t length = text[0];
    if (length == 0) {
        return;
    }
    uint16_t offset = static_cast<uint16_t>((row - 1) * RowBytes + (column - 1) * 2);
    for (uint16_t i = 1;; ++i) {
        if (text[i] == '@') {
            uint8_t background = i + 2 <= length ? BackgroundDigit(text[i + 2]) : 0;
            uint8_t foreground = i + 3 <= length ? ForegroundDigit(text[i + 3]) : 0;
            CurrentAttribute = static_cast<uint8_t>(background * 16 + foreground);
            i += 4;
            if (i > length) {
                return;
            }
        }
        uint8_t cell[2] = {text[i], CurrentAttribute};
        TextMove(offset, cell, 2);
        if (i == length) {
            return;
        }
        offset += 2;
    }
}
