// The name the program was started as, from the path DOS 3 and later put
// after the environment block.
#pragma once

#include <stdint.h>

// Copies the file name of the program's path (what follows its last "\",
// "/" or ":") to `name`, at most `capacity` bytes; returns its length, or 0
// where DOS put no path (DOS 2) or a part of it does not fit.
uint8_t ProgramFileName(uint8_t* name, uint8_t capacity);
