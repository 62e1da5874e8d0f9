/*
 * Joins the colours that differ from the pen into one escape sequence and records them there, so a
 * repeated call adds nothing.
 */
#include "host/terminal/pen.h"

PenColours::PenColours(ColourDepth depth) : DepthValue(depth) {
    for (int colour = 0; colour < 16; ++colour) {
        Foregrounds[colour] = ForegroundParameters(depth, colour);
        Backgrounds[colour] = BackgroundParameters(depth, colour);
    }
}

void PenColours::Change(Pen& pen, int foreground, int background, std::string& out) const {
    bool newForeground = foreground != UnknownColour && foreground != pen.Foreground;
    bool newBackground = background != UnknownColour && background != pen.Background;
    // Going on with neither would send ESC [ m, which resets all attributes behind the pen's back.
    if (!newForeground && !newBackground) {
        return;
    }
    out += "\x1b[";
    if (newForeground) {
        out += Foregrounds[foreground & 15];
        pen.Foreground = foreground;
    }
    if (newBackground) {
        if (newForeground) {
            out += ';';
        }
        // Tested before masking, since -2 & 15 is 14 and would pick a real colour.
        out += background == TerminalBackground ? std::string("49") : Backgrounds[background & 15];
        pen.Background = background;
    }
    out += 'm';
}
