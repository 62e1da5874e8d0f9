#include "document/cell_unpacker.h"

namespace {

constexpr uint8_t CountMask = 0x3F;
constexpr uint8_t RepeatBit = 0x80;  // runs and matches
constexpr uint8_t SecondBit = 0x40;  // text among literals, matches among repeats
constexpr uint8_t LongDistance = 0x80;

}  // namespace

// One pass a token; every length is checked against what is left before
// anything of the token is written, so a bad token stops the unpacking.
// Cells, runs and matches end in one forward copy: cells from the input, a
// run from its own first cell (a match one cell back), a match from the
// output. Written for size: the viewer carries it.
bool UnpackCells(uint8_t* out, uint8_t* outEnd, const uint8_t* in, const uint8_t* inEnd) {
    uint8_t* const start = out;
    while (in != inEnd) {
        const uint8_t control = *in++;
        uint16_t bytes = static_cast<uint16_t>(((control & CountMask) + (control & RepeatBit ? 2 : 1)) * 2);
        if (bytes > outEnd - out) {
            return false;
        }
        const uint8_t* from = in;
        if (control & RepeatBit) {
            if (control & SecondBit) {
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
                from = out - 2 * (distance + 1);
            } else {
                if (inEnd - in < 2) {
                    return false;
                }
                *out++ = *in++;
                *out++ = *in++;
                bytes -= 2;
                from = out - 2;
            }
        } else if (control & SecondBit) {
            if (inEnd - in <= bytes / 2) {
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
            in += bytes;
        }
        for (; bytes > 0; --bytes) {
            *out++ = *from++;
        }
    }
    return out == outEnd;
}
