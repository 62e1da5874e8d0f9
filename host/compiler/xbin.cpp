/*
 * Turns the bytes of an XBin file into a grid of cells with an optional palette and font, or into
 * a fault that gives a byte offset and what was wrong there. ReadXBin checks the header, then
 * walks the body with one cursor, `at`, which ReadPalette and ReadFont move past their own parts,
 * so the parts must be read in file order. The cells go through a CellWriter, straight from the
 * body or by way of ReadCompressed. A failure leaves the document empty, so a caller does not see
 * half of one.
 */
#include "host/compiler/xbin.h"

namespace {

constexpr std::string_view Id = "XBIN\x1A";
constexpr size_t HeaderBytes = 11;
constexpr size_t WidthAt = 5;
constexpr size_t HeightAt = 7;
constexpr size_t FontHeightAt = 9;
constexpr size_t FlagsAt = 10;
constexpr size_t PaletteBytes = 16 * 3;

constexpr uint8_t HasPalette = 0x01;
constexpr uint8_t HasFont = 0x02;
constexpr uint8_t Compressed = 0x04;
constexpr uint8_t NonBlink = 0x08;
constexpr uint8_t TwoCharacterMaps = 0x10;

// A compressed run's kind, the top two bits of its count byte; the fourth,
// 3, repeats one character and attribute pair.
constexpr uint8_t RunPairs = 0, RunCharacter = 1, RunAttribute = 2;

// The cast keeps bytes from 80h up positive where char is signed: C3h would otherwise be -61 and
// spoil the shifts and sums made from it. The index is not checked here, so callers compare with
// the size first.
uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// Fills the cells in order, row after row.
class CellWriter {
public:
    // Keeps a reference to the grid, which must outlive the writer and already have its nonzero
    // width, since Put divides by it.
    CellWriter(CellGrid& cells, size_t total) : Cells_(cells), Total_(total) {}
    size_t Written() const { return Written_; }
    // No more than this many cells may be Put: past the total the unsigned subtraction would wrap
    // to a huge number, and loops that wait for 0 would run on.
    size_t Left() const { return Total_ - Written_; }
    void Put(uint8_t character, uint8_t attribute) {
        const auto width = static_cast<size_t>(Cells_.Width());
        // In a grid 3 cells wide, cell 7 goes to row 7 / 3 = 2, column 7 % 3 = 1.
        Cells_.Set(static_cast<int>(Written_ / width), static_cast<int>(Written_ % width),
                   Cell{character, attribute});
        ++Written_;
    }

private:
    CellGrid& Cells_;
    size_t Total_;
    size_t Written_ = 0;
};

// Reads the palette at byte `at`, moving `at` past it.
bool ReadPalette(std::string_view body, size_t& at, DocumentPalette& palette, ImportFault& fault) {
    // `at` is still the header's length here, which the body is known to have, so the subtraction
    // cannot wrap. The fault points to the end of the file, where the first missing byte would be.
    if (body.size() - at < PaletteBytes) {
        fault = ImportFault::AtByte(body.size(), "the palette is cut short: its 16 colours need " +
                                                     std::to_string(PaletteBytes) + " bytes from byte " +
                                                     std::to_string(at) + ", the file has " +
                                                     std::to_string(body.size() - at));
        return false;
    }
    static const char* const Components[] = {"red", "green", "blue"};
    for (size_t colour = 0; colour < palette.size(); ++colour) {
        uint8_t* components[] = {&palette[colour].Red, &palette[colour].Green, &palette[colour].Blue};
        // `at` moves with each component, so a fault names the very byte: byte 19 is 8 bytes into
        // a palette that starts at byte 11, which makes it the blue of colour 2.
        for (size_t component = 0; component < 3; ++component, ++at) {
            const uint8_t value = Byte(body, at);
            if (value > DacMaximum) {
                fault = ImportFault::AtByte(at, "palette colour " + std::to_string(colour) + " has " +
                                                    Components[component] + " " + std::to_string(value) +
                                                    ", above the VGA's highest, 63");
                return false;
            }
            *components[component] = value;
        }
    }
    return true;
}

// Reads the font at byte `at`, moving `at` past it.
bool ReadFont(std::string_view body, size_t& at, int height, int glyphs, DocumentFont& font, ImportFault& fault) {
    // Checked before the size, so that a 14-line font is refused for its height, at the header
    // byte that gives it, and not for a length worked out from that height.
    if (height != LookFontHeight) {
        fault = ImportFault::AtByte(FontHeightAt,
                                    "the document's font has " + std::to_string(height) +
                                        " scan lines a character; the viewer's 25 rows need a font of " +
                                        std::to_string(LookFontHeight));
        return false;
    }
    const size_t bytes = static_cast<size_t>(height) * static_cast<size_t>(glyphs);
    if (body.size() - at < bytes) {
        std::string what = "the font is cut short: " + std::to_string(glyphs) + " characters of " +
                           std::to_string(height) + " lines need " + std::to_string(bytes) +
                           " bytes from byte " + std::to_string(at) + ", the file has " +
                           std::to_string(body.size() - at);
        // With 16 lines a character the flag doubles the need from 4096 bytes to 8192, so a short
        // file with only 256 characters and the flag set ends up here; the hint points to the flag
        // as the likelier cause.
        if (glyphs == LookFontGlyphsTwoMaps) {
            what += " (the 512-character flag, bit 4, is set: is it a 256-character font?)";
        }
        fault = ImportFault::AtByte(body.size(), what);
        return false;
    }
    font.Height = height;
    // The glyphs are copied, so the font does not depend on `body` after the call.
    font.Glyphs.assign(body.begin() + static_cast<std::ptrdiff_t>(at),
                       body.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    at += bytes;
    return true;
}

// `at` is a copy, since nothing after the cells is read. Each run is checked against the cells
// left and the bytes left before its first cell is written, which keeps the unchecked Put and Byte
// within bounds.
bool ReadCompressed(std::string_view body, size_t at, CellWriter& out, ImportFault& fault) {
    // Sees the current `at` by reference, so it must be called after the bytes already used have
    // been stepped over.
    auto need = [&](size_t bytes, const char* what) {
        if (at + bytes <= body.size()) return true;
        fault = ImportFault::AtByte(body.size(),
                                    "the compressed cells stop after " + std::to_string(out.Written()) +
                                        " of " + std::to_string(out.Written() + out.Left()) +
                                        " cells: expected " + what);
        return false;
    };
    while (out.Left() > 0) {
        if (!need(1, "another run")) return false;
        const size_t runAt = at;
        const uint8_t run = Byte(body, at++);
        const int kind = run >> 6;
        // C3h has 3 in its top two bits and 3 in the low six: one pair for 4 cells. The added 1
        // means no run is empty, so every pass of the loop makes progress.
        const size_t length = (run & 0x3F) + 1u;
        if (length > out.Left()) {
            fault = ImportFault::AtByte(runAt, "a run of " + std::to_string(length) +
                                                   " cells goes past the last cell: only " +
                                                   std::to_string(out.Left()) + " are left");
            return false;
        }
        if (kind == RunPairs) {
            if (!need(length * 2, "the run's character and attribute pairs")) return false;
            // `at` moves in the loop header because two `at++` in one argument list have no fixed
            // order and could swap character and attribute.
            for (size_t i = 0; i < length; ++i, at += 2) out.Put(Byte(body, at), Byte(body, at + 1));
        } else if (kind == RunCharacter) {
            if (!need(1 + length, "the run's character and attributes")) return false;
            const uint8_t character = Byte(body, at++);
            for (size_t i = 0; i < length; ++i) out.Put(character, Byte(body, at++));
        } else if (kind == RunAttribute) {
            if (!need(1 + length, "the run's attribute and characters")) return false;
            const uint8_t attribute = Byte(body, at++);
            for (size_t i = 0; i < length; ++i) out.Put(Byte(body, at++), attribute);
        } else {  // one pair, repeated
            if (!need(2, "the run's character and attribute")) return false;
            // `at` stays on the pair while it is repeated and steps over it once afterwards.
            for (size_t i = 0; i < length; ++i) out.Put(Byte(body, at), Byte(body, at + 1));
            at += 2;
        }
    }
    return true;
}

}  // namespace

// substr cuts its count to what is there, so input shorter than the signature compares unequal and
// is not read past its end.
bool LooksLikeXBin(std::string_view bytes) { return bytes.substr(0, Id.size()) == Id; }

bool ReadXBin(std::string_view body, XBinDocument& document, ImportFault& fault) {
    document = XBinDocument{};
    if (!LooksLikeXBin(body)) {
        fault = ImportFault::AtByte(0, "expected an XBin file, which starts with XBIN and 1Ah");
        return false;
    }
    // Needed before any header field is read: the signature proves only 5 of the 11 bytes.
    if (body.size() < HeaderBytes) {
        fault = ImportFault::AtByte(body.size(), "the XBin header has " + std::to_string(HeaderBytes) +
                                                     " bytes; the file ends after " +
                                                     std::to_string(body.size()));
        return false;
    }
    // Low byte first: 50h 00h gives 80.
    const size_t width = Byte(body, WidthAt) | Byte(body, WidthAt + 1) << 8;
    const size_t height = Byte(body, HeightAt) | Byte(body, HeightAt + 1) << 8;
    const uint8_t flags = Byte(body, FlagsAt);
    // Only the width is refused at 0, as the cell positions are divided by it. A height of 0
    // passes and gives a document without cells.
    if (width == 0) {
        fault = ImportFault::AtByte(WidthAt, "the XBin header gives a width of 0 cells");
        return false;
    }
    if ((flags & TwoCharacterMaps) != 0 && (flags & HasFont) == 0) {
        fault = ImportFault::AtByte(FlagsAt,
                                    "the 512-character flag (bit 4) is set, but no font follows (bit 1 is "
                                    "clear): the VGA's own font has 256 characters");
        return false;
    }
    // Two 16-bit numbers give at most 65535 x 65535 = 4294836225, which still fits an unsigned
    // 32-bit size, so the product cannot wrap and slip under the limit.
    const size_t total = width * height;
    if (total > MaxDocumentCells) {
        fault = ImportFault::AtByte(WidthAt, "the XBin header gives " + std::to_string(width) + " x " +
                                                 std::to_string(height) +
                                                 " cells, more than this tool reads (" +
                                                 std::to_string(MaxDocumentCells) + ")");
        return false;
    }
    size_t at = HeaderBytes;
    if ((flags & HasPalette) != 0) {
        document.Palette.emplace();
        if (!ReadPalette(body, at, *document.Palette, fault)) {
            document = XBinDocument{};
            return false;
        }
    }
    if ((flags & HasFont) != 0) {
        document.Font.emplace();
        const int glyphs = (flags & TwoCharacterMaps) != 0 ? LookFontGlyphsTwoMaps : LookFontGlyphs;
        // The header's font height is looked at only when a font follows; without one its value
        // does not matter.
        if (!ReadFont(body, at, Byte(body, FontHeightAt), glyphs, *document.Font, fault)) {
            document = XBinDocument{};
            return false;
        }
    }
    document.IceColours = (flags & NonBlink) != 0;
    // The grid gets its width before the writer takes a reference to it. After a failure resets
    // the document, the writer must not be used again.
    document.Cells = CellGrid(static_cast<int>(width));
    CellWriter out(document.Cells, total);
    if ((flags & Compressed) != 0) {
        if (!ReadCompressed(body, at, out, fault)) {
            document = XBinDocument{};
            return false;
        }
        return true;
    }
    // This check covers every read of the loop below, and it comes before GrowTo so that a short
    // file with a large height is refused before the grid grows.
    const size_t bytes = total * 2;
    if (body.size() - at < bytes) {
        fault = ImportFault::AtByte(body.size(), "the cells are cut off: " + std::to_string(width) +
                                                     " x " + std::to_string(height) + " cells need " +
                                                     std::to_string(bytes) + " bytes from byte " +
                                                     std::to_string(at) + ", the file has " +
                                                     std::to_string(body.size() - at));
        document = XBinDocument{};
        return false;
    }
    document.Cells.GrowTo(static_cast<int>(height));
    for (; out.Left() > 0; at += 2) out.Put(Byte(body, at), Byte(body, at + 1));
    return true;
}
