// The colours of the text modes and how a terminal is told to show them: in
// 24-bit colour where it says it can, otherwise as the nearest of its 256 or
// its 16 colours.
#pragma once

#include <stdint.h>

#include <array>
#include <string>

// How many colours the terminal shows.
enum class ColourDepth { Direct, Indexed256, Basic16 };

// The 16 colours of the attribute byte as the BIOS sets the DAC for mode 3,
// as 0xRRGGBB, indexed by colour number (0 black ... 15 white).
extern const std::array<uint32_t, 16> VgaColours;

// The depth the environment announces: COLORTERM "truecolor" or "24bit"
// (or a TERM ending in "-direct") for 24-bit colour, a TERM with "256color"
// for 256 colours, 16 colours otherwise. Either may be null.
ColourDepth DetectColourDepth(const char* colorTerm, const char* term);

// The name of a depth, for messages and figures.
const char* ColourDepthName(ColourDepth depth);

// The index of the colour of the 256-colour palette (6x6x6 cube and grey
// ramp, 16-255; the first 16 are left out as terminals theme them) nearest
// to `rgb`.
int Nearest256(uint32_t rgb);

// The select graphic rendition parameters (without CSI and "m") that make
// VGA colour `colour` (0-15) the foreground or the background.
std::string ForegroundParameters(ColourDepth depth, int colour);
std::string BackgroundParameters(ColourDepth depth, int colour);
