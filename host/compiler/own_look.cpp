/*
 * Compares 16 DAC colours with the VGA's own and picks 16 out of a file's palette, refusing values
 * that need more than 6 bits.
 */
#include "host/compiler/own_look.h"

#include "host/picture/screen_picture.h"

bool IsVgaPalette(const DacColours& colours) {
    for (size_t i = 0; i < 16; ++i) {
        // Compared as packed 8-bit colours, the form of VgaPalette: DAC 42 becomes 42 * 4 + 2 =
        // 170.
        const uint32_t rgb = static_cast<uint32_t>(DacToRgb8(colours[i * 3]) << 16 |
                                                   DacToRgb8(colours[i * 3 + 1]) << 8 | DacToRgb8(colours[i * 3 + 2]));
        if (rgb != VgaPalette[i]) return false;
    }
    return true;
}

bool ReadDacColours(std::string_view bytes, size_t at, const std::array<uint8_t, 16>& entries, DacColours& colours,
                    ImportFault& fault) {
    for (size_t i = 0; i < 16; ++i) {
        for (size_t channel = 0; channel < 3; ++channel) {
            // The caller must have made sure that `bytes` holds every entry named. With `at` 10
            // and entry 20, green is byte 10 + 60 + 1 = 71.
            const size_t from = at + entries[i] * 3u + channel;
            const auto value = static_cast<uint8_t>(bytes[from]);
            if (value > 63) {
                fault = ImportFault::AtByte(from,
                                            "palette entry " + std::to_string(entries[i]) + " has " +
                                                HexByte(value) + ", above 3Fh: a DAC colour has 6 bits");
                return false;
            }
            colours[i * 3 + channel] = value;
        }
    }
    return true;
}
