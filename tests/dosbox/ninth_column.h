// The ninth dot column of an emulator that draws text mode 3 with 9-dot
// characters, as a VGA does (DOSBox-X): its driver keeps it beside each
// 8-dot capture NAME.png as NAME.ninth.png, one pixel a character, 80 wide
// and 400 high. A VGA fills that column from the character alone: the
// line-drawing codes C0h-DFh repeat their eighth dot there, every other
// code shows its background.
#pragma once

#include <string>

#include "platform/sim/simulated_pc.h"
#include "tests/dosbox/screen_table.h"

// Compares scan lines [0, lines) of the ninth columns at `path` with what a
// VGA draws there for `expected`, with the table's glyphs and palette.
// `present` tells whether there is such a file (none for an emulator with
// 8-dot characters, which then agrees); false, with `error` naming the
// first scan line and text column that differ or what is wrong with the
// file, otherwise.
bool NinthColumnMatches(const std::string& path, const DisplaySnapshot& expected, const ScreenTable& table,
                        int lines, bool& present, std::string& error);
