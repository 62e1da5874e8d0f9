/*
 * Copies sixteen colours out of a file's palette through a table of entry numbers, and tells
 * whether a palette already read matches the standard VGA one.
 */
#include "host/compiler/art_look.h"

#include "host/picture/screen_picture.h"

bool ReadDacPalette(std::string_view bytes, size_t at, const std::array<uint8_t, 16>& entries,
                    DocumentPalette& palette, ImportFault& fault) {
    static const char* const Components[] = {"red", "green", "blue"};
    for (size_t colour = 0; colour < palette.size(); ++colour) {
        uint8_t* components[] = {&palette[colour].Red, &palette[colour].Green, &palette[colour].Blue};
        const size_t entry = entries[colour];
        for (size_t component = 0; component < 3; ++component) {
            // Colour 6 taken from entry 20 of a palette at byte 1 has its red at 1 + 20 * 3 + 0 =
            // 61.
            const size_t from = at + entry * 3 + component;
            const auto value = static_cast<uint8_t>(bytes[from]);
            if (value > DacMaximum) {
                const std::string which = entry == colour ? "palette colour " + std::to_string(colour)
                                                          : "palette entry " + std::to_string(entry) + " (colour " +
                                                                std::to_string(colour) + ")";
                fault = ImportFault::AtByte(from, which + " has " + Components[component] + " " +
                                                      std::to_string(value) + ", above the VGA's highest, 63");
                // The colours before the faulty one are already stored, so a caller must drop
                // `palette` on false.
                return false;
            }
            *components[component] = value;
        }
    }
    return true;
}

bool IsBiosPalette(const DocumentPalette& palette) {
    for (size_t i = 0; i < palette.size(); ++i) {
        // Packed as red, green, blue from bit 16 down, because VgaPalette holds 8-bit colours in
        // that order while the document holds 6-bit ones.
        const uint32_t shown = static_cast<uint32_t>(DacTo8Bits(palette[i].Red)) << 16 |
                               static_cast<uint32_t>(DacTo8Bits(palette[i].Green)) << 8 | DacTo8Bits(palette[i].Blue);
        if (shown != VgaPalette[i]) return false;
    }
    return true;
}
