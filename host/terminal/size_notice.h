// What the viewer shows on a terminal too small for the 80 x 25 screen.
#pragma once

#include <string>

// True when a terminal of `columns` x `rows` holds the whole screen.
bool FitsScreen(int columns, int rows);

// The bytes that clear the terminal and say, in lines no wider than it,
// what size is needed and what size it is.
std::string SizeNotice(int columns, int rows);
