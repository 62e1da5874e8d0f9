// The colours a terminal draws the next characters in, and the bytes that
// change them, for the 16 colours of the attribute byte.
#pragma once

#include <array>
#include <string>

#include "host/terminal/colour_depth.h"

constexpr int UnknownColour = -1;
// A background drawn as the terminal's own background (select graphic
// rendition 49).
constexpr int TerminalBackground = -2;

struct Pen {
    int Foreground = UnknownColour;
    int Background = UnknownColour;
};

// The parameter strings of the 16 colours at one depth, worked out once.
class PenColours {
public:
    explicit PenColours(ColourDepth depth);
    ColourDepth Depth() const { return DepthValue; }

    // Appends the bytes that set `pen` to `foreground` and `background`;
    // either may be UnknownColour for "any will do" (a blank cell needs no
    // foreground, a full block no background) and is then left as it is.
    void Change(Pen& pen, int foreground, int background, std::string& out) const;

private:
    ColourDepth DepthValue;
    std::array<std::string, 16> Foregrounds;
    std::array<std::string, 16> Backgrounds;
};
