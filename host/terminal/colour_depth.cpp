/*
 * Chooses a colour depth from two environment strings and writes VGA colours as terminal colour
 * parameters for that depth. The foreground and background functions take the same path and differ
 * in their leading numbers: direct colour prints the RGB bytes, 256 colours go through a
 * nearest-match search, and 16 colours swap the red and blue bits. It keeps no state besides
 * constant tables.
 */
#include "host/terminal/colour_depth.h"

#include <cstring>
#include <string>

const std::array<uint32_t, 16> VgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

// The VGA orders its colours blue, green, red in bits 0-2; the terminal's
// eight basic colours are red, green, blue in bits 0-2.
int BasicColour(int colour) {
    // Green stays in place while blue and red trade ends: VGA 1 (blue) becomes 4, and 6 (brown)
    // becomes 3, the terminal's yellow.
    return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Valid for 16-255 only, as a lower index would make the cube offset negative. Index 130 is offset
// 114, levels 3, 1, 0, hence AF5F00h; index 232 is grey 8 and 255 is grey 238.
uint32_t Palette256(int index) {
    if (index >= 232) {
        uint32_t grey = static_cast<uint32_t>(8 + 10 * (index - 232));
        return (grey << 16) | (grey << 8) | grey;
    }
    int cube = index - 16;
    return (static_cast<uint32_t>(CubeLevels[cube / 36]) << 16) |
           (static_cast<uint32_t>(CubeLevels[cube / 6 % 6]) << 8) | static_cast<uint32_t>(CubeLevels[cube % 6]);
}

int DistanceSquared(uint32_t a, uint32_t b) {
    int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

bool EndsWith(const char* text, const char* tail) {
    size_t length = std::strlen(text), tailLength = std::strlen(tail);
    // The length test must come first, or the pointer could start before the text.
    return length >= tailLength && std::strcmp(text + length - tailLength, tail) == 0;
}

std::string Rgb(const char* lead, uint32_t rgb) {
    return std::string(lead) + std::to_string((rgb >> 16) & 0xFF) + ";" + std::to_string((rgb >> 8) & 0xFF) + ";" +
           std::to_string(rgb & 0xFF);
}

}  // namespace

ColourDepth DetectColourDepth(const char* colorTerm, const char* term) {
    if (colorTerm && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0)) {
        return ColourDepth::Direct;
    }
    // Tested before "256color", so a name with both counts as direct.
    if (term && EndsWith(term, "-direct")) {
        return ColourDepth::Direct;
    }
    if (term && std::strstr(term, "256color")) {
        return ColourDepth::Indexed256;
    }
    return ColourDepth::Basic16;
}

const char* ColourDepthName(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Direct:
        return "24-bit";
    case ColourDepth::Indexed256:
        return "256-colour";
    case ColourDepth::Basic16:
        break;
    }
    return "16-colour";
}

int Nearest256(uint32_t rgb) {
    int best = 16;
    for (int index = 17; index < 256; ++index) {
        // Strictly less, so the lowest index wins a tie. For AAAAAAh, grey 248 (168 per channel,
        // distance 12) beats cube grey 145 (175 per channel, distance 75).
        if (DistanceSquared(Palette256(index), rgb) < DistanceSquared(Palette256(best), rgb)) {
            best = index;
        }
    }
    return best;
}

std::string ForegroundParameters(ColourDepth depth, int colour) {
    switch (depth) {
    case ColourDepth::Direct:
        return Rgb("38;2;", VgaColours[colour & 15]);
    case ColourDepth::Indexed256:
        return "38;5;" + std::to_string(Nearest256(VgaColours[colour & 15]));
    case ColourDepth::Basic16:
        break;
    }
    // Bit 3 picks the bright range and the low three bits the hue: 9 gives 90 + 4 = 94.
    return std::to_string((colour & 8 ? 90 : 30) + BasicColour(colour & 7));
}

std::string BackgroundParameters(ColourDepth depth, int colour) {
    switch (depth) {
    case ColourDepth::Direct:
        return Rgb("48;2;", VgaColours[colour & 15]);
    case ColourDepth::Indexed256:
        return "48;5;" + std::to_string(Nearest256(VgaColours[colour & 15]));
    case ColourDepth::Basic16:
        break;
    }
    return std::to_string((colour & 8 ? 100 : 40) + BasicColour(colour & 7));
}
