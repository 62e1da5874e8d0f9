// The 16 colours of the text modes, as the BIOS sets the DAC for mode 3.
#pragma once

#include <stdint.h>

#include <array>

// As 0xRRGGBB, indexed by attribute colour number.
extern const std::array<uint32_t, 16> VgaPalette;
