// PNG files of pictures drawn in the 16 colours of the text modes, kept as
// 4-bit palette pictures: a sixth of the data of an RGB picture to
// compress, so they are written several times faster and are smaller.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

// Writes `rgb` (width * height * 3 bytes, row by row) as a 4-bit palette PNG
// with `palette` (0xRRGGBB) as its colours. False, with `error` naming the
// file, when a pixel has a colour that is not in the palette or the file
// cannot be written; a failed write leaves no file behind.
bool WritePalettePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     const std::array<uint32_t, 16>& palette, std::string& error);
