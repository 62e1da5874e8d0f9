/*
 * Decodes the header words of an MZ file into an MzLayout and checks them against the file's real
 * size. AllocatedBytes relies on the LoadBytes that a successful read leaves behind.
 */
#include "host/mz/mz_info.h"

#include "host/mz/mz_header.h"

namespace {

constexpr uint32_t PspBytes = 256;

uint16_t Word(const std::vector<uint8_t>& file, size_t at) {
    return static_cast<uint16_t>(file[at] | (file[at + 1] << 8));
}

}  // namespace

uint32_t MzLayout::AllocatedBytes() const {
    // A load image of 1000 bytes fills 1008; with a minimum of 2 paragraphs the sum is 256 + 1008
    // + 32 = 1296.
    return PspBytes + PadToParagraph(LoadBytes) + MinimumParagraphs * Paragraph;
}

bool ReadMzLayout(const std::vector<uint8_t>& file, MzLayout& layout, std::string& error) {
    if (file.size() < 48 || file[0] != 'M' || file[1] != 'Z') {
        error = "not an MZ executable: no \"MZ\" signature in the first 48 bytes";
        return false;
    }
    uint16_t lastPage = Word(file, MzLastPageBytes), pages = Word(file, MzPages);
    // The page count includes the partial last page: 3 pages with 100 bytes in the last make 1536
    // - 412 = 1124.
    layout.FileBytes = pages * MzPageBytes - (lastPage ? MzPageBytes - lastPage : 0u);
    layout.Relocations = Word(file, MzRelocations);
    layout.HeaderBytes = Word(file, MzHeaderParagraphs) * 16u;
    layout.MinimumParagraphs = Word(file, MzMinimumParagraphs);
    layout.MaximumParagraphs = Word(file, MzMaximumParagraphs);
    layout.InitialSs = Word(file, MzInitialSs);
    layout.InitialSp = Word(file, MzInitialSp);
    layout.InitialIp = Word(file, MzInitialIp);
    layout.InitialCs = Word(file, MzInitialCs);
    layout.DataEnd = Word(file, MzDataEnd);
    layout.StackTop = Word(file, MzStackTop);
    // The layout is already filled in here, so a caller must not use it after false.
    if (layout.FileBytes != file.size()) {
        error = "header counts " + std::to_string(layout.FileBytes) + " bytes, the file has " +
                std::to_string(file.size());
        return false;
    }
    if (layout.HeaderBytes < 32 || layout.HeaderBytes > layout.FileBytes) {
        error = "header size " + std::to_string(layout.HeaderBytes) + " is outside the file";
        return false;
    }
    // The check above keeps this subtraction from wrapping.
    layout.LoadBytes = layout.FileBytes - layout.HeaderBytes;
    return true;
}
