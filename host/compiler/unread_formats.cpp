/*
 * Recognizes archives, programs, pictures and other computers' text, and returns a phrase that
 * names them. One function judges by the bytes, going from fixed signatures to counts of control
 * codes; the other by the type fields of a SAUCE record. They share no state, and an empty result
 * means only that nothing here matched.
 */
#include "host/compiler/unread_formats.h"

#include <algorithm>

namespace {

struct Signature {
    size_t At;
    std::string_view Bytes;
    const char* Name;
};

// No entry may hold a 00h byte, as a string_view made from a literal ends at the first one. "ELF"
// is a separate literal because its E would be read as one more digit of \x7F.
constexpr Signature Signatures[] = {
    {0, "PK\x03\x04", "a ZIP archive"},
    {0, "PK\x05\x06", "a ZIP archive"},
    {0, "Rar!\x1A\x07", "a RAR archive"},
    {0, "7z\xBC\xAF\x27\x1C", "a 7-Zip archive"},
    {0, "\x60\xEA", "an ARJ archive"},
    {0, "\x1F\x8B", "a gzip archive"},
    {20, "\xDC\xA7\xC4\xFD", "a ZOO archive"},
    {257, "ustar", "a tar archive"},
    {0, "\x7F" "ELF", "an executable (ELF)"},
    {0, "GIF8", "a GIF picture"},
    {0, "\x89PNG", "a PNG picture"},
    {0, "\xFF\xD8\xFF", "a JPEG picture"},
    {0, "\x0A\x05\x01", "a PCX picture"},
    {0, "!|", "RIPscrip (RIP graphics)"},
};

size_t CountOf(std::string_view bytes, std::string_view which) {
    return static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), [&](char c) {
        return which.find(c) != std::string_view::npos;
    }));
}

// An MZ header's size of the header in paragraphs, bytes 8 and 9, is
// small; in a text that starts "MZ" they are letters.
bool IsMzHeader(std::string_view bytes) {
    if (bytes.size() < 28 || (bytes.substr(0, 2) != "MZ" && bytes.substr(0, 2) != "ZM")) return false;
    // Low byte first, in units of 16 bytes. The letters "ab" would give 6261h, a header of 402960
    // bytes, which a shorter file cannot hold.
    const unsigned paragraphs = static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8;
    return paragraphs >= 2 && paragraphs * 16u <= bytes.size();
}

// "-lh5-" and the like, from byte 2.
bool IsLhaHeader(std::string_view bytes) {
    return bytes.size() >= 7 && (bytes.substr(2, 3) == "-lh" || bytes.substr(2, 3) == "-lz") && bytes[6] == '-';
}

}  // namespace

std::optional<std::string> UnreadContent(std::string_view bytes) {
    if (IsMzHeader(bytes)) return "an executable (MZ header)";
    if (IsLhaHeader(bytes)) return "an LHA archive";
    // The digit is bzip2's block size, from 1 to 9; "BZh" before anything else is not taken for an
    // archive.
    if (bytes.size() >= 4 && bytes.substr(0, 3) == "BZh" && bytes[3] >= '1' && bytes[3] <= '9') {
        return "a bzip2 archive";
    }
    for (const Signature& signature : Signatures) {
        if (bytes.size() >= signature.At + signature.Bytes.size() &&
            bytes.substr(signature.At, signature.Bytes.size()) == signature.Bytes) {
            return signature.Name;
        }
    }
    // One line feed anywhere rules out both guesses below, which rest on counts and not on a
    // signature.
    if (bytes.find('\n') != std::string_view::npos) return std::nullopt;
    // Atari's text ends its lines with 9Bh; the Commodore's with CR alone,
    // and it clears the screen with 93h and sets colours with codes that no
    // PC text holds.
    if (CountOf(bytes, "\x9B") >= 2 && bytes.find('\r') == std::string_view::npos) {
        return "ATASCII (Atari 8-bit text)";
    }
    if (bytes.find('\r') != std::string_view::npos &&
        (bytes.find('\x93') != std::string_view::npos || CountOf(bytes, "\x05\x1C\x1E\x1F\x81\x90\x9C\x9E\x9F") >= 2)) {
        return "PETSCII (Commodore text)";
    }
    return std::nullopt;
}

std::optional<std::string> UnreadSauceType(const SauceRecord& record) {
    // FileType is the index, so the order of the names matters: 10 gives "a bitmap picture (PNG)",
    // while 14 is past the end and gives the kind alone.
    static const char* const Bitmaps[] = {"GIF", "PCX", "LBM/IFF", "TGA", "FLI", "FLC", "BMP",
                                          "GL",  "DL",  "WPG",     "PNG", "JPG", "MPG", "AVI"};
    static const char* const Vectors[] = {"DXF", "DWG", "WPG", "3DS"};
    static const char* const Archives[] = {"ZIP", "ARJ", "LZH", "ARC", "TAR", "ZOO", "RAR", "UC2", "PAK", "SQZ"};
    auto named = [](std::string kind, const char* const* names, size_t count, uint8_t type) {
        return type < count ? kind + " (" + names[type] + ")" : kind;
    };
    switch (record.DataType) {
        case 1:
            if (record.FileType == 2) return "ANSiMation (ANSI animation)";
            if (record.FileType == 3) return "RIPscrip (RIP graphics)";
            if (record.FileType == 6) return "HTML";
            return std::nullopt;
        case 2: return named("a bitmap picture", Bitmaps, std::size(Bitmaps), record.FileType);
        case 3: return named("a vector drawing", Vectors, std::size(Vectors), record.FileType);
        case 4: return std::string("sound");
        case 7: return named("an archive", Archives, std::size(Archives), record.FileType);
        case 8: return std::string("an executable");
        default: return std::nullopt;
    }
}
