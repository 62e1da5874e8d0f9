// The simulated monitor's screen as a picture: the 400 scan lines of a
// display snapshot, walked as the VGA walks them, in the form the screen
// renderer draws.
#pragma once

#include <string>

#include "platform/sim/simulated_pc.h"
#include "host/picture/screen_picture.h"

// The cells and glyph row on each of the 400 scan lines of `display`.
ScreenScan ScanOf(const DisplaySnapshot& display);

// Draws `display` with the default console font and writes it as a
// 640x400 PNG. False with `error` set on failure.
bool WriteScreenPng(const DisplaySnapshot& display, const std::string& path, std::string& error);
