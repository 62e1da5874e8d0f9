#include "document/cell_unpacker.h"

namespace {

constexpr uint8_t KindMask = 0xC0;
constexpr uint8_t CountMask = 0x3F;
constexpr uint8_t TextKind = 0x40;
constexpr uint8_t RunKind = 0x80;
constexpr uint8_t MatchKind = 0xC0;
constexpr uint8_t LongDistance = 0x80;

}  // namespace

// One pass a token; every length is checked against what is left before
// anything of the token is written, so a bad token stops the unpacking.
bool UnpackCells(uint8_t* out, uint8_t* outEnd, const uint8_t* in, const uint8_t* inEnd) {
    uint8_t* const start = out;
    while (in != inEnd) {
        const uint8_t control = *in++;
        const uint8_t kind = control & KindMask;
        uint16_t bytes = static_cast<uint16_t>(((control & CountMask) + (kind >= RunKind ? 2 : 1)) * 2);
        if (bytes > outEnd - out) {
            return false;
        }
        if (kind == MatchKind) {
            if (in == inEnd) {
                return false;
            }
            uint16_t distance = *in++;
            if (distance & LongDistance) {
                if (in == inEnd) {
                    return false;
                }
                distance = static_cast<uint16_t>(((distance & ~LongDistance) << 8) | *in++);
            }
            if (out - start < 2 * (distance + 1)) {
                return false;
            }
            const uint8_t* from = out - 2 * (distance + 1);
            for (; bytes > 0; --bytes) {
                *out++ = *from++;
            }
        } else if (kind == RunKind) {
            if (inEnd - in < 2) {
                return false;
            }
            const uint8_t character = *in++;
            const uint8_t attribute = *in++;
            for (; bytes > 0; bytes -= 2) {
                *out++ = character;
                *out++ = attribute;
            }
        } else if (kind == TextKind) {
            if (inEnd - in < bytes / 2 + 1) {
                return false;
            }
            const uint8_t attribute = *in++;
            for (; bytes > 0; bytes -= 2) {
                *out++ = *in++;
                *out++ = attribute;
            }
        } else {
            if (inEnd - in < bytes) {
                return false;
            }
            for (; bytes > 0; --bytes) {
                *out++ = *in++;
            }
        }
    }
    return out == outEnd;
}
