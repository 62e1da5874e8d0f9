/*
 * Recognises ArtWorx files by their layout and reads them into a cell grid, palette and font. Both
 * functions work from the same fixed offsets, each part starting where the one before it ends. The
 * recogniser is the stricter of the two: it wants whole rows, while the reader takes a partial
 * last row and reports the byte of a fault. The reader checks lengths in file order before it
 * touches the bytes they cover.
 */
#include "host/compiler/artworx.h"

namespace {

constexpr uint8_t Version = 1;
constexpr size_t PaletteAt = 1;
constexpr size_t PaletteBytes = 64 * 3;
constexpr size_t FontAt = PaletteAt + PaletteBytes;
// 1 + 192 puts the font at byte 193, and 4096 more put the first cell at byte 4289.
constexpr size_t CellsAt = FontAt + FontBytes256;
constexpr int Width = 80;
constexpr std::array<uint8_t, 16> AttributeEntries = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

}  // namespace

bool LooksLikeArtWorx(std::string_view bytes) {
    // The size test must come first: it guards the read of byte 0 and keeps the subtraction from
    // wrapping. The smallest file accepted has one row, 4289 + 160 = 4449 bytes.
    if (bytes.size() <= CellsAt || Byte(bytes, 0) != Version || (bytes.size() - CellsAt) % (Width * 2) != 0) {
        return false;
    }
    // Checks all 64 entries, where ReadDacPalette looks just at the 16 that attributes use.
    for (size_t at = PaletteAt; at < FontAt; ++at) {
        if (Byte(bytes, at) > 63) return false;
    }
    return true;
}

bool ReadArtWorx(std::string_view data, CellsWithLook& document, ImportFault& fault) {
    document = CellsWithLook{};
    // Empties the document on failure, so that a refused file leaves no partial look or cells
    // behind.
    auto fail = [&](size_t at, std::string what) {
        fault = ImportFault::AtByte(at, std::move(what));
        document = CellsWithLook{};
        return false;
    };
    if (data.empty()) return fail(0, "the file is empty: an ArtWorx file starts with its version byte, 1");
    if (Byte(data, 0) != Version) {
        return fail(0, "the version byte is " + HexByte(Byte(data, 0)) + ": this tool reads ArtWorx version 1");
    }
    if (data.size() < FontAt) {
        return fail(data.size(), "the palette is cut off: it has 192 bytes from byte 1, the file ends after " +
                                     std::to_string(data.size() - PaletteAt));
    }
    if (data.size() < CellsAt) {
        return fail(data.size(), "the font is cut off: it has " + std::to_string(FontBytes256) + " bytes from byte " +
                                     std::to_string(FontAt) + ", the file ends after " +
                                     std::to_string(data.size() - FontAt));
    }
    DocumentPalette palette{};
    // ReadDacPalette has set the fault itself; going through `fail` here would overwrite it.
    if (!ReadDacPalette(data, PaletteAt, AttributeEntries, palette, fault)) {
        document = CellsWithLook{};
        return false;
    }
    if ((data.size() - CellsAt) % 2 != 0) {
        return fail(data.size() - 1, "the last cell is cut off: expected its attribute");
    }
    const size_t total = (data.size() - CellsAt) / 2;
    if (total > MaxDocumentCells) {
        return fail(CellsAt, "the file has " + std::to_string(total) + " cells, more than this tool reads (" +
                                 std::to_string(MaxDocumentCells) + ")");
    }
    document.Cells = CellGrid(Width);
    CellFiller out(document.Cells, total);
    // The length from CellsAt was found even above, so a character at `at` has its attribute at
    // `at + 1`.
    for (size_t at = CellsAt; at < data.size(); at += 2) out.Put(Cell{Byte(data, at), Byte(data, at + 1)});
    document.Palette = palette;
    document.Font = DocumentFont{LookFontHeight, std::vector<uint8_t>(data.begin() + FontAt, data.begin() + CellsAt)};
    return true;
}
