/*
 * Turns a console font file into one glyph for each CP437 code. ReadFontFile unpacks the file into
 * memory, ParseConsoleFont picks the PSF1 or PSF2 parser by the magic number, and the parser
 * copies the glyphs and then walks the Unicode table that follows them to fill GlyphOf.
 * LoadConsoleFont looks each code's character up there, and LoadDefaultFont runs it over several
 * files to close the gaps. Failures travel up as false with a message that begins with the path.
 */
#include "host/picture/console_font.h"

#include <algorithm>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include <map>
#include <string_view>
#include <utility>

#include "host/cp437/cp437.h"
#include "host/cp437/utf8.h"

namespace {

// Far more than any 8x16 console font needs (65536 glyphs and their table),
// so that a wrong file cannot make the reader hold gigabytes.
constexpr size_t MaxFontFileBytes = 8u << 20;

constexpr uint8_t Psf1Magic[2] = {0x36, 0x04};
constexpr uint8_t Psf1Mode512 = 0x01;
constexpr uint8_t Psf1ModeHasTab = 0x02;
constexpr uint8_t Psf1ModeHasSeq = 0x04;
constexpr uint16_t Psf1Separator = 0xFFFF;
constexpr uint16_t Psf1StartSequence = 0xFFFE;

constexpr uint8_t Psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr size_t Psf2HeaderBytes = 32;
constexpr uint32_t Psf2HasUnicodeTable = 0x01;
constexpr uint8_t Psf2Separator = 0xFF;
constexpr uint8_t Psf2StartSequence = 0xFE;

// Reads the whole file, decompressing it when it is gzip-compressed (zlib
// reads a plain file as it is).
bool ReadFontFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    // gzopen can fail for lack of memory without setting errno, so errno is cleared first; if it
    // is still 0 afterwards, the message says "out of memory".
    errno = 0;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open: " + (errno != 0 ? strerror(errno) : "out of memory");
        return false;
    }
    bytes.clear();
    uint8_t buffer[16384];
    for (;;) {
        int got = gzread(file, buffer, sizeof buffer);
        if (got < 0) {
            int code = 0;
            // The message belongs to the gzFile, so the error text has to be built before gzclose.
            const char* message = gzerror(file, &code);
            error = path + ": cannot read: " +
                    (code == Z_ERRNO ? strerror(errno) : message);
            gzclose(file);
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
        // The limit applies to the unpacked size and is tested after each read, so a small file
        // that unpacks to gigabytes is given up at most one buffer past it.
        if (bytes.size() > MaxFontFileBytes) {
            error = path + ": larger than " + std::to_string(MaxFontFileBytes) +
                    " bytes, too large for an 8x16 console font";
            gzclose(file);
            return false;
        }
    }
    // A compressed file that stops early reads as a short stream, with the
    // fault only in the stream's state.
    int code = 0;
    const char* message = gzerror(file, &code);
    if (code != Z_OK) {
        error = path + ": cannot read: " + message;
        gzclose(file);
        return false;
    }
    gzclose(file);
    return true;
}

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters. The
// casts come before the shifts because a byte of 80h or more shifted by 24 does not fit a signed
// int.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}


// Does no bounds check of its own: both parsers first make sure that the file holds `count` glyphs
// of 16 bytes from `offset` on.
void CopyGlyphs(const std::vector<uint8_t>& bytes, size_t offset, size_t count,
                ConsoleFontFile& font) {
    font.Glyphs.resize(count);
    for (size_t glyph = 0; glyph < count; ++glyph) {
        memcpy(font.Glyphs[glyph].data(), bytes.data() + offset + glyph * GlyphHeight,
               GlyphHeight);
    }
}

void Map(ConsoleFontFile& font, char32_t codePoint, size_t glyph) {
    font.GlyphOf.emplace(codePoint, glyph);  // the first glyph named keeps it
}

// The PSF1 header is 4 bytes: the magic number, the mode and the glyph height. The width is always
// 8, so the height alone decides whether the font fits.
bool ParsePsf1(const std::string& path, const std::vector<uint8_t>& bytes, ConsoleFontFile& font,
               std::string& error) {
    if (bytes.size() < 4) {
        error = path + ": PSF1 header cut short (" + std::to_string(bytes.size()) +
                " of 4 bytes)";
        return false;
    }
    const uint8_t mode = bytes[2];
    const uint8_t height = bytes[3];
    if (height != GlyphHeight) {
        error = path + ": PSF1 font is 8x" + std::to_string(height) + ", expected 8x16";
        return false;
    }
    // Either bit is taken to mean that a table follows the glyphs.
    if ((mode & (Psf1ModeHasTab | Psf1ModeHasSeq)) == 0) {
        error = path + ": PSF1 font has no Unicode table, so its glyphs cannot be matched "
                       "to CP437 codes";
        return false;
    }
    const size_t count = (mode & Psf1Mode512) != 0 ? 512 : 256;
    // With 512 glyphs the table starts at 4 + 512 * 16 = 8196.
    const size_t tableStart = 4 + count * GlyphHeight;
    if (bytes.size() < tableStart) {
        error = path + ": PSF1 glyphs cut short: " + std::to_string(count) + " glyphs need " +
                std::to_string(tableStart) + " bytes, the file has " +
                std::to_string(bytes.size());
        return false;
    }
    CopyGlyphs(bytes, 4, count, font);

    size_t at = tableStart;
    // The table has one entry per glyph, in glyph order and ended by the separator, so the
    // position in the table tells which glyph a value belongs to. The entry 0041h, FFFEh, 0041h,
    // 0301h, FFFFh maps only the first 0041h: everything from the start of a sequence to the
    // separator is skipped. The last glyph needs its separator too, or the table counts as cut
    // short.
    for (size_t glyph = 0; glyph < count; ++glyph) {
        bool inSequence = false;
        for (;;) {
            if (at + 2 > bytes.size()) {
                error = path + ": PSF1 Unicode table cut short at glyph " +
                        std::to_string(glyph) + " of " + std::to_string(count);
                return false;
            }
            const uint16_t value = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
            at += 2;
            if (value == Psf1Separator) {
                break;
            }
            if (value == Psf1StartSequence) {
                inSequence = true;  // sequences of combining characters are not used
            } else if (!inSequence) {
                Map(font, value, glyph);
            }
        }
    }
    return true;
}

// Every header field is checked before a glyph is copied, as sizes and offsets come from the file.
// The table is walked as in ParsePsf1, but its characters are UTF-8 and its markers single bytes.
bool ParsePsf2(const std::string& path, const std::vector<uint8_t>& bytes, ConsoleFontFile& font,
               std::string& error) {
    if (bytes.size() < Psf2HeaderBytes) {
        error = path + ": PSF2 header cut short (" + std::to_string(bytes.size()) + " of " +
                std::to_string(Psf2HeaderBytes) + " bytes)";
        return false;
    }
    const uint32_t headerSize = Le32(&bytes[8]);
    const uint32_t flags = Le32(&bytes[12]);
    const uint32_t count = Le32(&bytes[16]);
    const uint32_t glyphBytes = Le32(&bytes[20]);
    const uint32_t height = Le32(&bytes[24]);
    const uint32_t width = Le32(&bytes[28]);
    if (width != GlyphWidth || height != GlyphHeight) {
        error = path + ": PSF2 font is " + std::to_string(width) + "x" +
                std::to_string(height) + ", expected 8x16";
        return false;
    }
    if (glyphBytes != GlyphHeight) {
        error = path + ": PSF2 header gives " + std::to_string(glyphBytes) +
                " bytes per glyph, an 8x16 glyph has 16";
        return false;
    }
    // A larger header is accepted: the glyphs start at headerSize, not at byte 32.
    if (headerSize < Psf2HeaderBytes) {
        error = path + ": PSF2 header size " + std::to_string(headerSize) +
                " is smaller than the header's 32 bytes";
        return false;
    }
    if (count == 0) {
        error = path + ": PSF2 font has no glyphs";
        return false;
    }
    if ((flags & Psf2HasUnicodeTable) == 0) {
        error = path + ": PSF2 font has no Unicode table, so its glyphs cannot be matched "
                       "to CP437 codes";
        return false;
    }
    // In 64 bits, as both fields come straight from the file.
    const uint64_t tableStart = uint64_t{headerSize} + uint64_t{count} * GlyphHeight;
    if (bytes.size() < tableStart) {
        error = path + ": PSF2 glyphs cut short: " + std::to_string(count) + " glyphs need " +
                std::to_string(tableStart) + " bytes, the file has " +
                std::to_string(bytes.size());
        return false;
    }
    CopyGlyphs(bytes, headerSize, count, font);

    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t at = static_cast<size_t>(tableStart);
    for (size_t glyph = 0; glyph < count; ++glyph) {
        bool inSequence = false;
        for (;;) {
            if (at >= bytes.size()) {
                error = path + ": PSF2 Unicode table cut short at glyph " +
                        std::to_string(glyph) + " of " + std::to_string(count);
                return false;
            }
            // The bytes FFh and FEh never occur in UTF-8, so the markers can be told apart before
            // anything is decoded.
            if (bytes[at] == Psf2Separator) {
                ++at;
                break;
            }
            if (bytes[at] == Psf2StartSequence) {
                ++at;
                inSequence = true;  // sequences of combining characters are not used
                continue;
            }
            char32_t codePoint = 0;
            const size_t length = DecodeUtf8(text, at, codePoint);
            // A length of 0 has to end the parse: `at` would not move and the loop would never
            // finish.
            if (length == 0) {
                error = path + ": PSF2 Unicode table has bad UTF-8 at byte offset " +
                        std::to_string(at) + " (glyph " + std::to_string(glyph) + ")";
                return false;
            }
            at += length;
            // Characters inside a sequence are still decoded, since their lengths are needed to
            // reach the separator, but they are not mapped.
            if (!inSequence) {
                Map(font, codePoint, glyph);
            }
        }
    }
    return true;
}

bool ParseConsoleFont(const std::string& path, const std::vector<uint8_t>& bytes,
                      ConsoleFontFile& font, std::string& error) {
    // The size is tested before each memcmp, so a very short file is not read past its end. A file
    // with just the PSF1 magic number still goes to ParsePsf1, which reports the short header.
    if (bytes.size() >= 4 && memcmp(bytes.data(), Psf2Magic, 4) == 0) {
        return ParsePsf2(path, bytes, font, error);
    }
    if (bytes.size() >= 2 && memcmp(bytes.data(), Psf1Magic, 2) == 0) {
        return ParsePsf1(path, bytes, font, error);
    }
    error = path + ": not a PSF1 or PSF2 console font (no PSF magic number at its start)";
    return false;
}

// Characters whose glyph stands in for a CP437 character that a font lacks:
// the same shape under another code point, or the nearest plain shape (the
// single-line form of a double-line box piece, the space for the no-break
// space).
const std::map<char32_t, std::vector<char32_t>>& StandIns() {
    static const std::map<char32_t, std::vector<char32_t>> standIns = {
        {0x00A0, {0x0020}},
        {0x00B5, {0x03BC}},
        {0x00DF, {0x03B2}},
        {0x03A3, {0x2211}},
        {0x03A9, {0x2126}},
        {0x03B5, {0x2208}},
        {0x03C6, {0x03D5, 0x2205}},
        {0x2219, {0x00B7, 0x2022}},
        {0x00B7, {0x2219}},
        {0x25A0, {0x25AA}},
        {0x25BA, {0x25B6}},
        {0x25C4, {0x25C0}},
        {0x2550, {0x2500}},
        {0x2551, {0x2502}},
        {0x2552, {0x250C}}, {0x2553, {0x250C}}, {0x2554, {0x250C}},
        {0x2555, {0x2510}}, {0x2556, {0x2510}}, {0x2557, {0x2510}},
        {0x2558, {0x2514}}, {0x2559, {0x2514}}, {0x255A, {0x2514}},
        {0x255B, {0x2518}}, {0x255C, {0x2518}}, {0x255D, {0x2518}},
        {0x255E, {0x251C}}, {0x255F, {0x251C}}, {0x2560, {0x251C}},
        {0x2561, {0x2524}}, {0x2562, {0x2524}}, {0x2563, {0x2524}},
        {0x2564, {0x252C}}, {0x2565, {0x252C}}, {0x2566, {0x252C}},
        {0x2567, {0x2534}}, {0x2568, {0x2534}}, {0x2569, {0x2534}},
        {0x256A, {0x253C}}, {0x256B, {0x253C}}, {0x256C, {0x253C}},
    };
    return standIns;
}

}  // namespace

bool ReadConsoleFont(const std::string& path, ConsoleFontFile& font, std::string& error) {
    std::vector<uint8_t> bytes;
    // What the caller had in `font` is gone even when the read fails, and a fault in the Unicode
    // table leaves it partly filled.
    font = ConsoleFontFile{};
    return ReadFontFile(path, bytes, error) && ParseConsoleFont(path, bytes, font, error);
}

// The result points into font.Glyphs, so it is valid only while `font` lives and its glyphs are
// not replaced.
const std::array<uint8_t, GlyphHeight>* StandInGlyph(const ConsoleFontFile& font, char32_t character) {
    auto standIns = StandIns().find(character);
    if (standIns == StandIns().end()) return nullptr;
    for (char32_t standIn : standIns->second) {
        auto found = font.GlyphOf.find(standIn);
        if (found != font.GlyphOf.end()) return &font.Glyphs[found->second];
    }
    return nullptr;
}

bool LoadConsoleFont(const std::string& path, Font8x16& font, std::string& error,
                     std::vector<uint8_t>* missing) {
    ConsoleFontFile file;
    if (!ReadConsoleFont(path, file, error)) {
        return false;
    }

    Font8x16 chosen{};
    std::vector<uint8_t> fellBack;
    for (int code = 0; code < 256; ++code) {
        // 00h has no character of its own: the screen shows it blank, as the
        // space, so the space's glyph is its own rather than a stand-in.
        const char32_t character = code == 0 ? U' ' : Cp437ToUnicode(static_cast<uint8_t>(code));
        const auto found = file.GlyphOf.find(character);
        if (found != file.GlyphOf.end()) {
            chosen.Glyphs[code] = file.Glyphs[found->second];
            continue;
        }
        fellBack.push_back(static_cast<uint8_t>(code));
        if (const auto* standIn = StandInGlyph(file, character)) chosen.Glyphs[code] = *standIn;
        // else it stays empty
    }
    font = chosen;
    if (missing != nullptr) {
        *missing = fellBack;
    }
    return true;
}

// Of the 8x16 fonts of the console-setup-linux package, the VGA-style Greek
// set has the most of CP437: all of it but ► and ◄ (drawn from ▶ and ◀) and
// the letters å, ì, Å and ò. The sets for Latin scripts lack the half blocks,
// ▓ and the symbols below 20h, which text-mode art is drawn with.
std::string DefaultConsoleFontPath() {
    return "/usr/share/consolefonts/FullGreek-VGA16.psf.gz";
}

// Only a failure of the default font is a failure here. The fillers are optional: one that cannot
// be loaded is passed over and its error dropped.
bool LoadDefaultFont(Font8x16& font, std::string& error, std::vector<uint8_t>* missing) {
    std::vector<uint8_t> lacking;
    if (!LoadConsoleFont(DefaultConsoleFontPath(), font, error, &lacking)) {
        return false;
    }
    const char* const fillers[] = {"/usr/share/consolefonts/Lat15-VGA16.psf.gz",
                                   "/usr/share/consolefonts/Uni2-VGA16.psf.gz"};
    for (const char* path : fillers) {
        Font8x16 filler;
        std::vector<uint8_t> fillerLacking;
        std::string ignored;
        // Once nothing is lacking, the test stops at its first half and no further file is opened.
        if (lacking.empty() || !LoadConsoleFont(path, filler, ignored, &fillerLacking)) {
            continue;
        }
        std::vector<uint8_t> still;
        for (uint8_t code : lacking) {
            bool fillerHasIt = std::find(fillerLacking.begin(), fillerLacking.end(), code) == fillerLacking.end();
            if (fillerHasIt) {
                font.Glyphs[code] = filler.Glyphs[code];
            } else {
                still.push_back(code);
            }
        }
        // The next filler is asked only for what is left, so a glyph from an earlier font is not
        // overwritten by a later one.
        lacking = still;
    }
    if (missing) {
        *missing = lacking;
    }
    return true;
}
