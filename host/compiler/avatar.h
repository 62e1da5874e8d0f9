// Avatar art, level 0 (AVT/0): control codes for the text screen of
// text_screen.h, shorter than ANSI sequences, which a terminal with Avatar
// emulation draws beside the ANSI sequences it also takes:
//
//   ^L (0Ch)             the screen cleared, the attribute set to 03h, the
//                        cursor to the top left
//   ^Y (19h) C N         the character C drawn N times
//   ^V (16h) ^A (01h) A  the attribute A, blink off (bit 7 is not taken)
//   ^V ^B                blink on
//   ^V ^C ^D ^E ^F       up, down, left, right one, kept on the screen
//   ^V ^G                the rest of the cursor's row cleared
//   ^V ^H R C            the cursor to row R, column C, each from 1
//
// The first row starts in 07h. The codes of later levels (^V and 09h to
// 19h) are passed over with their operands and listed in the notes. A code
// cut off by the end of the drawing is a fault at its byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/import_fault.h"
#include "host/compiler/text_screen.h"

bool ReadAvatar(std::string_view data, CellGrid& cells, std::vector<std::string>& notes, ImportFault& fault,
                LineFeed lineFeed = LineFeed::Down);

// How many Avatar attribute codes (^V^A) `data` holds, up to `enough`: the
// codes that tell Avatar art from text, where ^Y alone is the PC's arrow.
size_t CountAvatarCodes(std::string_view data, size_t enough);
