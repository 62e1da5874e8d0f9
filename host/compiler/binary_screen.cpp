/*
 * Turns a flat dump into a grid in one pass: it takes off a lone end-of-file byte, checks that
 * only whole rows remain, then copies byte pairs. Empty data gives a grid of no rows and succeeds.
 */
#include "host/compiler/binary_screen.h"

bool ReadBinaryScreen(std::string_view data, int width, CellGrid& cells, ImportFault& fault) {
    cells = CellGrid(width);
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    // Rows have an even number of bytes, so one byte over cannot be a cell. At width 80, 321 bytes
    // ending in 1Ah are two rows; 320 bytes ending in 1Ah keep it as an attribute.
    if (data.size() % rowBytes == 1 && static_cast<uint8_t>(data.back()) == 0x1A) {
        data.remove_suffix(1);
    }
    const size_t whole = data.size() / rowBytes;
    if (data.size() % rowBytes != 0) {
        fault = ImportFault::AtByte(
            whole * rowBytes, "the last row is cut off: a row of " + std::to_string(width) +
                                  " cells has " + std::to_string(rowBytes) + " bytes, this one " +
                                  std::to_string(data.size() % rowBytes));
        return false;
    }
    cells.GrowTo(static_cast<int>(whole));
    for (size_t at = 0; at < data.size(); at += 2) {
        // At width 80, byte 322 is cell 161: row 2, column 1.
        const size_t cell = at / 2;
        cells.Set(static_cast<int>(cell / width), static_cast<int>(cell % width),
                  Cell{static_cast<uint8_t>(data[at]), static_cast<uint8_t>(data[at + 1])});
    }
    return true;
}
