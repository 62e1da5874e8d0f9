// PNG files, to keep pictures of the screen in and to read screen captures
// from: 8-bit RGB, or 4-bit with a 16-colour palette.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

// Writes `rgb` (width * height * 3 bytes, row by row) as an 8-bit RGB PNG.
// The file appears whole or not at all: on failure no file is left behind
// and an existing file of that name is untouched.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

// Encodes `rgb` (width * height * 3 bytes, row by row) as the bytes of a
// 4-bit palette PNG with `palette` (0xRRGGBB) as its colours: a sixth of the
// data of an RGB picture to compress, so several times faster to make and
// smaller. False, with `error` saying why, when a pixel has a colour that
// is not in the palette.
bool EncodePalettePng(int width, int height, const std::vector<uint8_t>& rgb,
                      const std::array<uint32_t, 16>& palette, std::string& png, std::string& error);

// EncodePalettePng's picture written to `path`. False, with `error` naming
// the file, when the picture cannot be made or the file cannot be written;
// a failed write leaves no file behind. The file is written in place:
// callers that need it to appear whole write to a temporary name and
// rename it.
bool WritePalettePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     const std::array<uint32_t, 16>& palette, std::string& error);

// Reads an 8-bit RGB, RGBA or palette PNG (any palette depth) as RGB; alpha
// is dropped. False, with `error` filled, on any other kind or a damaged file.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
             std::string& error);
