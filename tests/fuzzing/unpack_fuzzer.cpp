// libFuzzer target for the carried document's unpacker and its packer.
// The first two bytes of an input give the output's size, the rest are
// packed bytes: unpacked into an output with guard bytes on either side,
// which must stay as they were whatever the input. The whole input is also packed as cells, which must unpack to it, apart and
// in place with the packer's margin.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "document/cell_unpacker.h"
#include "host/viewer_file/cell_packer.h"

namespace {

constexpr uint8_t Guard = 0xA5;
constexpr size_t GuardBytes = 64;

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

void UnpackWithGuards(const uint8_t* data, size_t size, size_t outBytes) {
    std::vector<uint8_t> buffer(GuardBytes + outBytes + GuardBytes, Guard);
    uint8_t* out = buffer.data() + GuardBytes;
    // The input in a buffer of its own, so that the sanitizer sees any
    // read past its end.
    std::vector<uint8_t> in(data, data + size);
    UnpackCells(out, out + outBytes, in.data(), in.data() + in.size());
    for (size_t i = 0; i < GuardBytes; ++i) {
        Check(buffer[i] == Guard);
        Check(buffer[GuardBytes + outBytes + i] == Guard);
    }
}

void PackAndUnpack(const uint8_t* data, size_t size) {
    std::vector<uint8_t> cells(data, data + (size & ~size_t{1}));
    PackedCells packed = PackCells(cells);
    std::vector<uint8_t> out(cells.size());
    Check(UnpackCells(out.data(), out.data() + out.size(), packed.Bytes.data(),
                      packed.Bytes.data() + packed.Bytes.size()));
    Check(out == cells);
    std::vector<uint8_t> buffer(cells.size() + packed.Margin);
    Check(packed.Bytes.size() <= buffer.size());
    uint8_t* in = buffer.data() + buffer.size() - packed.Bytes.size();
    std::copy(packed.Bytes.begin(), packed.Bytes.end(), in);
    Check(UnpackCells(buffer.data(), buffer.data() + cells.size(), in, buffer.data() + buffer.size()));
    Check(std::equal(cells.begin(), cells.end(), buffer.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 2) {
        UnpackWithGuards(data + 2, size - 2, static_cast<size_t>(data[0] | data[1] << 8));
    }
    PackAndUnpack(data, size);
    return 0;
}
