// The simulated monitor's screen as a picture: the 400 scan lines of a
// display snapshot, walked as the VGA walks them, in the form the screen
// renderer draws.
#pragma once

#include <string>

#include "platform/sim/simulated_pc.h"
#include "host/picture/screen_picture.h"

// The cells and glyph row on each of the 400 scan lines of `display`.
ScreenScan ScanOf(const DisplaySnapshot& display);

// The colours and second character map `display` shows, for the renderer.
ScreenLook LookOf(const DisplaySnapshot& display);
// The glyphs of font block `block` of `display`'s font memory.
Font8x16 FontOfBlock(const DisplaySnapshot& display, int block);

// Draws `display` with its font memory and colours (8 dots a cell) and
// writes it as a 640x400 PNG. False with `error` set on failure.
bool WriteScreenPng(const DisplaySnapshot& display, const std::string& path, std::string& error);
