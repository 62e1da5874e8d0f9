// For the figures: the document as a text file a pager can show, UTF-8
// with colours at a given depth, each row ended by a colour reset and a
// line feed, blanks on black at its end left out.
#pragma once

#include <string>

#include "host/terminal/colour_depth.h"

std::string DocumentText(ColourDepth depth);
