// The packer of document/cell_unpacker.h: a document's cells packed for
// the viewer file, and the room that unpacking them in place needs.
#pragma once

#include <stdint.h>

#include <vector>

struct PackedCells {
    std::vector<uint8_t> Bytes;
    // Unpacking in place: with the output at the start of a buffer of the
    // document's bytes + Margin and the packed bytes at the end of it, the
    // unpacker never writes a byte it has still to read. 0 for nearly any
    // document that packs at all.
    uint32_t Margin = 0;
};

// `cells` (an even number of bytes, character then attribute) packed in
// the fewest bytes the packer finds: every choice of tokens weighed, a
// match tried at the 256 nearest earlier places that start with the same
// two cells, up to 32,768 cells back. Unpacking the result gives `cells`
// again.
PackedCells PackCells(const std::vector<uint8_t>& cells);
