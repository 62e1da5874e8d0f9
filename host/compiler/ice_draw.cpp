/*
 * Reads an iCE Draw file into cells with their own palette and font. The font and palette are
 * located from the end of the file and the cells fill the space between the header and the font,
 * so the size checks must come before any other reading. The header's corners give the grid its
 * size, and single cells and runs are then unpacked through a CellFiller. A fault at any point
 * leaves the document empty.
 */
#include "host/compiler/ice_draw.h"

namespace {

constexpr size_t HeaderBytes = 12;
constexpr size_t PaletteBytes = 48;
constexpr size_t X1At = 4, Y1At = 6, X2At = 8, Y2At = 10;
constexpr size_t RunBytes = 6;  // 01h 00h, the count, the character and attribute

uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }
size_t Le16(std::string_view bytes, size_t at) { return Byte(bytes, at) | Byte(bytes, at + 1) << 8; }

}  // namespace

// Tests the length first, so a file shorter than four bytes is turned down without reading past
// its end.
bool LooksLikeIceDraw(std::string_view bytes) {
    return bytes.size() >= 4 && bytes[0] == '\x04' && (bytes.substr(1, 3) == "1.4" || bytes.substr(1, 3) == "1.3");
}

bool ReadIceDraw(std::string_view data, CellsWithLook& document, ImportFault& fault) {
    document = CellsWithLook{};
    // Clears what was read so far, so the caller does not get half a drawing along with the fault.
    auto fail = [&](size_t at, std::string what) {
        fault = ImportFault::AtByte(at, std::move(what));
        document = CellsWithLook{};
        return false;
    };
    if (!LooksLikeIceDraw(data)) return fail(0, "expected an iCE Draw file, which starts with 04h and \"1.4\"");
    const size_t least = HeaderBytes + FontBytes256 + PaletteBytes;
    if (data.size() < least) {
        return fail(data.size(), "the file ends after " + std::to_string(data.size()) +
                                     " bytes: an iCE Draw file has a 12-byte header and ends with a font of " +
                                     std::to_string(FontBytes256) + " bytes and a palette of " +
                                     std::to_string(PaletteBytes) + ", " + std::to_string(least) + " bytes at least");
    }
    const size_t x1 = Le16(data, X1At), y1 = Le16(data, Y1At), x2 = Le16(data, X2At), y2 = Le16(data, Y2At);
    if (x2 < x1) {
        return fail(X2At, "the header gives a width of 0 cells: the last column (" + std::to_string(x2) +
                              ") is before the first (" + std::to_string(x1) + ")");
    }
    if (y2 < y1) {
        return fail(Y2At, "the header gives a height of 0 rows: the last row (" + std::to_string(y2) +
                              ") is before the first (" + std::to_string(y1) + ")");
    }
    // Both corners are inside the drawing, hence the + 1: columns 0 to 79 are 80 cells. Each side
    // is at most 65536, so the product fits a 64-bit size_t, and the limit is checked before the
    // grid is made.
    const size_t width = x2 - x1 + 1, height = y2 - y1 + 1;
    if (width * height > MaxDocumentCells) {
        return fail(X1At, "the header gives " + std::to_string(width) + " x " + std::to_string(height) +
                              " cells, more than this tool reads (" + std::to_string(MaxDocumentCells) + ")");
    }
    const size_t fontAt = data.size() - FontBytes256 - PaletteBytes;
    const size_t paletteAt = data.size() - PaletteBytes;
    DocumentPalette palette{};
    // ReadDacPalette fills in the fault itself, so the document is cleared here without `fail`,
    // which would overwrite it.
    if (!ReadDacPalette(data, paletteAt, FirstSixteenEntries, palette, fault)) {
        document = CellsWithLook{};
        return false;
    }

    document.Cells = CellGrid(static_cast<int>(width));
    // The filler puts cells into document.Cells, so the grid must have its width before the filler
    // is made.
    CellFiller out(document.Cells, width * height);
    for (size_t at = HeaderBytes; at < fontAt;) {
        if (at + 2 > fontAt) {
            return fail(at, "a cell is cut off by the font at byte " + std::to_string(fontAt) +
                                ": expected its attribute");
        }
        // 01h 00h is the mark of a run, so a cell with character 01h and attribute 00h has to be
        // written as a run of its own. For example 01 00 50 00 20 07 is 80 blanks in 07h.
        const bool run = Byte(data, at) == 0x01 && Byte(data, at + 1) == 0x00;
        if (run && at + RunBytes > fontAt) {
            return fail(at, "a run is cut off by the font at byte " + std::to_string(fontAt) +
                                ": expected its count, character and attribute");
        }
        const size_t count = run ? Le16(data, at + 2) : 1;
        if (!run && out.Left() == 0) {
            return fail(at, "the cells go on past the drawing's last cell: the header gives " +
                                std::to_string(width) + " x " + std::to_string(height) + " cells");
        }
        // The whole run is measured against the room left before a cell is put. A run of 0 passes,
        // adds nothing and is stepped over.
        if (count > out.Left()) {
            return fail(at, "a run of " + std::to_string(count) + " cells goes past the drawing's last cell: " +
                                std::to_string(out.Left()) + " of its " + std::to_string(width) + " x " +
                                std::to_string(height) + " are left");
        }
        const Cell cell = run ? Cell{Byte(data, at + 4), Byte(data, at + 5)} : Cell{Byte(data, at), Byte(data, at + 1)};
        for (size_t i = 0; i < count; ++i) out.Put(cell);
        at += run ? RunBytes : 2;
    }
    // Cells that stop before the drawing is full are no fault; the grid is still brought to the
    // height the header gives.
    document.Cells.GrowTo(static_cast<int>(height));
    document.Palette = palette;
    document.Font = DocumentFont{LookFontHeight, std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(fontAt),
                                                                      data.begin() + static_cast<std::ptrdiff_t>(paletteAt))};
    return true;
}
