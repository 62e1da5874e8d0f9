/*
 * Encodes code points as UTF-8 and decodes them strictly. DecodeUtf8 takes the length from the
 * lead byte, gathers six bits from each continuation byte and only then judges the value; IsUtf8
 * steps through a text with it. AppendUtf8 does no such checks and relies on its caller.
 */
#include "host/cp437/utf8.h"

#include <stdio.h>

#include <stdint.h>

namespace {

constexpr char32_t LargestCodePoint = 0x10FFFF;
constexpr char32_t FirstSurrogate = 0xD800;
constexpr char32_t LastSurrogate = 0xDFFF;
constexpr uint8_t ContinuationMask = 0xC0;
constexpr uint8_t ContinuationMark = 0x80;
constexpr uint8_t PayloadBits = 0x3F;

// The length of the sequence that `lead` starts, or 0 for a byte that
// starts none (a continuation byte, or F8h and above).
size_t SequenceLength(uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    // F5h to F7h pass here, as do C0h and C1h above; the range checks in DecodeUtf8 refuse what
    // they start.
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(ContinuationMark | (codePoint & PayloadBits));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(ContinuationMark | ((codePoint >> 6) & PayloadBits));
        out += static_cast<char>(ContinuationMark | (codePoint & PayloadBits));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(ContinuationMark | ((codePoint >> 12) & PayloadBits));
        out += static_cast<char>(ContinuationMark | ((codePoint >> 6) & PayloadBits));
        out += static_cast<char>(ContinuationMark | (codePoint & PayloadBits));
    }
}

size_t DecodeUtf8(std::string_view text, size_t at, char32_t& codePoint) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    const size_t length = SequenceLength(lead);
    // Must come before the loop, which reads the continuation bytes without a bounds check.
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    // The shift leaves the lead byte's payload: 0Fh for length 3. E2h 99h A5h gives 2, then 99h,
    // then 2665h.
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & ContinuationMask) != ContinuationMark) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(at + i) & PayloadBits);
    }
    // The smallest code point that needs each length; below it the form is
    // an overlong one.
    static const char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0h 80h decodes to 0, below the 80h that two bytes are for, and is refused; F4h 90h 80h 80h
    // gives 110000h, past the last code point.
    if (codePoint < Smallest[length] || codePoint > LargestCodePoint ||
        (codePoint >= FirstSurrogate && codePoint <= LastSurrogate)) {
        return 0;
    }
    return length;
}

bool IsUtf8(std::string_view text) {
    char32_t codePoint = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t length = DecodeUtf8(text, at, codePoint);
        // A length of 0 has to end the loop here, as `at` would no longer move.
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string CodePointText(char32_t codePoint) {
    char text[16];
    // At least four digits, more when needed; even eight fit the buffer.
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}
