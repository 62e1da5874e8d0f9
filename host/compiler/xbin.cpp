#include "host/compiler/xbin.h"

namespace {

constexpr std::string_view Id = "XBIN\x1A";
constexpr size_t HeaderBytes = 11;
constexpr size_t WidthAt = 5;
constexpr size_t HeightAt = 7;
constexpr size_t FlagsAt = 10;

constexpr uint8_t HasPalette = 0x01;
constexpr uint8_t HasFont = 0x02;
constexpr uint8_t Compressed = 0x04;
constexpr uint8_t NonBlink = 0x08;

// A compressed run's kind, the top two bits of its count byte; the fourth,
// 3, repeats one character and attribute pair.
constexpr uint8_t RunPairs = 0, RunCharacter = 1, RunAttribute = 2;

uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// Fills the cells in order, row after row.
class CellWriter {
public:
    CellWriter(CellGrid& cells, size_t total) : Cells_(cells), Total_(total) {}
    size_t Written() const { return Written_; }
    size_t Left() const { return Total_ - Written_; }
    void Put(uint8_t character, uint8_t attribute) {
        const auto width = static_cast<size_t>(Cells_.Width());
        Cells_.Set(static_cast<int>(Written_ / width), static_cast<int>(Written_ % width),
                   Cell{character, attribute});
        ++Written_;
    }

private:
    CellGrid& Cells_;
    size_t Total_;
    size_t Written_ = 0;
};

bool ReadCompressed(std::string_view body, CellWriter& out, ImportFault& fault) {
    size_t at = HeaderBytes;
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
        const size_t length = (run & 0x3F) + 1u;
        if (length > out.Left()) {
            fault = ImportFault::AtByte(runAt, "a run of " + std::to_string(length) +
                                                   " cells goes past the last cell: only " +
                                                   std::to_string(out.Left()) + " are left");
            return false;
        }
        if (kind == RunPairs) {
            if (!need(length * 2, "the run's character and attribute pairs")) return false;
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
            for (size_t i = 0; i < length; ++i) out.Put(Byte(body, at), Byte(body, at + 1));
            at += 2;
        }
    }
    return true;
}

}  // namespace

bool LooksLikeXBin(std::string_view bytes) { return bytes.substr(0, Id.size()) == Id; }

bool ReadXBin(std::string_view body, XBinDocument& document, ImportFault& fault) {
    document = XBinDocument{};
    if (!LooksLikeXBin(body)) {
        fault = ImportFault::AtByte(0, "expected an XBin file, which starts with XBIN and 1Ah");
        return false;
    }
    if (body.size() < HeaderBytes) {
        fault = ImportFault::AtByte(body.size(), "the XBin header has " + std::to_string(HeaderBytes) +
                                                     " bytes; the file ends after " +
                                                     std::to_string(body.size()));
        return false;
    }
    const size_t width = Byte(body, WidthAt) | Byte(body, WidthAt + 1) << 8;
    const size_t height = Byte(body, HeightAt) | Byte(body, HeightAt + 1) << 8;
    const uint8_t flags = Byte(body, FlagsAt);
    if (width == 0) {
        fault = ImportFault::AtByte(WidthAt, "the XBin header gives a width of 0 cells");
        return false;
    }
    if ((flags & HasPalette) != 0) {
        fault = ImportFault::AtByte(FlagsAt,
                                    "the document brings its own palette (XBin flag bit 0), which "
                                    "the viewer cannot show: it draws with the VGA's own 16 colours");
        return false;
    }
    if ((flags & HasFont) != 0) {
        fault = ImportFault::AtByte(FlagsAt,
                                    "the document brings its own font (XBin flag bit 1), which the "
                                    "viewer cannot show: it draws with the VGA's own font");
        return false;
    }
    const size_t total = width * height;
    if (total > MaxDocumentCells) {
        fault = ImportFault::AtByte(WidthAt, "the XBin header gives " + std::to_string(width) + " x " +
                                                 std::to_string(height) +
                                                 " cells, more than this tool reads (" +
                                                 std::to_string(MaxDocumentCells) + ")");
        return false;
    }
    document.IceColours = (flags & NonBlink) != 0;
    document.Cells = CellGrid(static_cast<int>(width));
    CellWriter out(document.Cells, total);
    if ((flags & Compressed) != 0) {
        if (!ReadCompressed(body, out, fault)) {
            document = XBinDocument{};
            return false;
        }
        return true;
    }
    const size_t bytes = total * 2;
    if (body.size() - HeaderBytes < bytes) {
        fault = ImportFault::AtByte(body.size(), "the cells are cut off: " + std::to_string(width) +
                                                     " x " + std::to_string(height) + " cells need " +
                                                     std::to_string(bytes) + " bytes from byte " +
                                                     std::to_string(HeaderBytes) + ", the file has " +
                                                     std::to_string(body.size() - HeaderBytes));
        document = XBinDocument{};
        return false;
    }
    document.Cells.GrowTo(static_cast<int>(height));
    for (size_t at = HeaderBytes; out.Left() > 0; at += 2) out.Put(Byte(body, at), Byte(body, at + 1));
    return true;
}
