#include "host/picture/screen_picture.h"

#include <algorithm>

#include <errno.h>
#include <fcntl.h>
#include <png.h>
#include <setjmp.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include <map>
#include <string_view>
#include <utility>

#include "host/cp437/cp437.h"
#include "host/cp437/utf8.h"

namespace {

// ------------------------------------------------------------ font files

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

// The font as read: its glyphs in file order and, for each character that its
// Unicode table names, the first glyph that shows it.
struct ConsoleFont {
    std::vector<std::array<uint8_t, GlyphHeight>> Glyphs;
    std::map<char32_t, size_t> GlyphOf;
};

// Reads the whole file, decompressing it when it is gzip-compressed (zlib
// reads a plain file as it is).
bool ReadFontFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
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

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}


void CopyGlyphs(const std::vector<uint8_t>& bytes, size_t offset, size_t count,
                ConsoleFont& font) {
    font.Glyphs.resize(count);
    for (size_t glyph = 0; glyph < count; ++glyph) {
        memcpy(font.Glyphs[glyph].data(), bytes.data() + offset + glyph * GlyphHeight,
               GlyphHeight);
    }
}

void Map(ConsoleFont& font, char32_t codePoint, size_t glyph) {
    font.GlyphOf.emplace(codePoint, glyph);  // the first glyph named keeps it
}

bool ParsePsf1(const std::string& path, const std::vector<uint8_t>& bytes, ConsoleFont& font,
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
    if ((mode & (Psf1ModeHasTab | Psf1ModeHasSeq)) == 0) {
        error = path + ": PSF1 font has no Unicode table, so its glyphs cannot be matched "
                       "to CP437 codes";
        return false;
    }
    const size_t count = (mode & Psf1Mode512) != 0 ? 512 : 256;
    const size_t tableStart = 4 + count * GlyphHeight;
    if (bytes.size() < tableStart) {
        error = path + ": PSF1 glyphs cut short: " + std::to_string(count) + " glyphs need " +
                std::to_string(tableStart) + " bytes, the file has " +
                std::to_string(bytes.size());
        return false;
    }
    CopyGlyphs(bytes, 4, count, font);

    size_t at = tableStart;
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

bool ParsePsf2(const std::string& path, const std::vector<uint8_t>& bytes, ConsoleFont& font,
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
            if (length == 0) {
                error = path + ": PSF2 Unicode table has bad UTF-8 at byte offset " +
                        std::to_string(at) + " (glyph " + std::to_string(glyph) + ")";
                return false;
            }
            at += length;
            if (!inSequence) {
                Map(font, codePoint, glyph);
            }
        }
    }
    return true;
}

bool ParseConsoleFont(const std::string& path, const std::vector<uint8_t>& bytes,
                      ConsoleFont& font, std::string& error) {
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

bool LoadConsoleFont(const std::string& path, Font8x16& font, std::string& error,
                     std::vector<uint8_t>* missing) {
    std::vector<uint8_t> bytes;
    if (!ReadFontFile(path, bytes, error)) {
        return false;
    }
    ConsoleFont file;
    if (!ParseConsoleFont(path, bytes, file, error)) {
        return false;
    }

    Font8x16 chosen{};
    std::vector<uint8_t> fellBack;
    for (int code = 0; code < 256; ++code) {
        // 00h has no character of its own: the screen shows it blank, as the
        // space, so the space's glyph is its own rather than a stand-in.
        const char32_t character = code == 0 ? U' ' : Cp437ToUnicode(static_cast<uint8_t>(code));
        auto found = file.GlyphOf.find(character);
        if (found == file.GlyphOf.end()) {
            fellBack.push_back(static_cast<uint8_t>(code));
            auto standIns = StandIns().find(character);
            if (standIns != StandIns().end()) {
                for (char32_t standIn : standIns->second) {
                    found = file.GlyphOf.find(standIn);
                    if (found != file.GlyphOf.end()) {
                        break;
                    }
                }
            }
        }
        if (found != file.GlyphOf.end()) {
            chosen.Glyphs[code] = file.Glyphs[found->second];
        }  // else it stays empty
    }
    font = chosen;
    if (missing != nullptr) {
        *missing = fellBack;
    }
    return true;
}

// ------------------------------------------------------------ drawing

const std::array<uint32_t, 16> VgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::vector<uint8_t> RenderScreen(const ScreenScan& screen, const Font8x16& font) {
    std::vector<uint8_t> rgb(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
    uint8_t* pixel = rgb.data();
    for (const ScanLineCells& line : screen) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const uint8_t character = line.Cells[column * 2];
            const uint8_t attribute = line.Cells[column * 2 + 1];
            const uint32_t foreground = VgaPalette[attribute & 0x0F];
            const uint32_t background = VgaPalette[(attribute >> 4) & 0x07];
            const uint8_t bits =
                line.GlyphRow < GlyphHeight ? font.Glyphs[character][line.GlyphRow] : 0;
            for (int x = 0; x < GlyphWidth; ++x) {
                const uint32_t colour = (bits & (0x80 >> x)) != 0 ? foreground : background;
                *pixel++ = static_cast<uint8_t>(colour >> 16);
                *pixel++ = static_cast<uint8_t>(colour >> 8);
                *pixel++ = static_cast<uint8_t>(colour);
            }
        }
    }
    return rgb;
}

// ------------------------------------------------------------ PNG files

namespace {

// Pictures larger than this on a side are refused when read: no screen
// capture comes near it, and it keeps a damaged header from asking for
// gigabytes.
constexpr png_uint_32 MaxPngSide = 16384;

// libpng reports a fault through this handler, which keeps the message and
// jumps back to the setjmp of the call under way.
struct PngFault {
    jmp_buf Jump;
    char Message[256];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    PngFault* fault = static_cast<PngFault*>(png_get_error_ptr(png));
    snprintf(fault->Message, sizeof fault->Message, "%s", message);
    longjmp(fault->Jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// How the rows handed to EncodePng are laid out: 8-bit RGB, or 4-bit
// indices into a 16-colour palette, two pixels to a byte.
struct PngLayout {
    int BitDepth;
    int ColourType;
    size_t RowBytes;
    const std::array<uint32_t, 16>* Palette;  // for palette pictures only
};

// Encodes the picture into `file`. Only plain data lives in this frame, as
// libpng leaves it by longjmp on a fault.
bool EncodePng(FILE* file, int width, int height, const uint8_t* rows, const PngLayout& layout,
               PngFault& fault) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, OnPngError,
                                              OnPngWarning);
    if (png == nullptr) {
        snprintf(fault.Message, sizeof fault.Message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        snprintf(fault.Message, sizeof fault.Message, "out of memory");
        return false;
    }
    if (setjmp(fault.Jump) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 layout.BitDepth, layout.ColourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.Palette != nullptr) {
        png_color colours[16];
        for (size_t i = 0; i < layout.Palette->size(); ++i) {
            colours[i].red = static_cast<png_byte>((*layout.Palette)[i] >> 16);
            colours[i].green = static_cast<png_byte>((*layout.Palette)[i] >> 8);
            colours[i].blue = static_cast<png_byte>((*layout.Palette)[i]);
        }
        png_set_PLTE(png, info, colours, 16);
        // Palette pictures compress best unfiltered.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows + layout.RowBytes * y);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The palette index of every pixel, two to a byte, the left one in the high
// half, each row starting on a byte. False when a colour is not in the
// palette.
bool PackIndices(int width, int height, const std::vector<uint8_t>& rgb,
                 const std::array<uint32_t, 16>& palette, std::vector<uint8_t>& packed,
                 size_t& rowBytes) {
    rowBytes = (static_cast<size_t>(width) + 1) / 2;
    packed.assign(rowBytes * height, 0);
    uint32_t lastColour = palette[0];
    uint8_t lastIndex = 0;
    const uint8_t* pixel = rgb.data();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = packed.data() + rowBytes * y;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const uint32_t colour =
                static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
            if (colour != lastColour) {
                size_t index = 0;
                while (index < palette.size() && palette[index] != colour) ++index;
                if (index == palette.size()) return false;
                lastColour = colour;
                lastIndex = static_cast<uint8_t>(index);
            }
            row[x / 2] |= static_cast<uint8_t>((x % 2 == 0) ? lastIndex << 4 : lastIndex);
        }
    }
    return true;
}

// A PNG being decoded: the header is read first, so that the caller can
// make room for the rows, then the rows.
struct PngDecoding {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
};

bool DecodePngHeader(FILE* file, PngDecoding& decoding, PngFault& fault) {
    decoding.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, OnPngError,
                                          OnPngWarning);
    if (decoding.Png == nullptr) {
        snprintf(fault.Message, sizeof fault.Message, "out of memory");
        return false;
    }
    decoding.Info = png_create_info_struct(decoding.Png);
    if (decoding.Info == nullptr) {
        snprintf(fault.Message, sizeof fault.Message, "out of memory");
        return false;
    }
    if (setjmp(fault.Jump) != 0) {
        return false;
    }
    png_init_io(decoding.Png, file);
    png_set_user_limits(decoding.Png, MaxPngSide, MaxPngSide);
    png_read_info(decoding.Png, decoding.Info);
    const int depth = png_get_bit_depth(decoding.Png, decoding.Info);
    const int type = png_get_color_type(decoding.Png, decoding.Info);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(decoding.Png);
    } else if ((type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA) && depth == 8) {
        // already 8-bit RGB samples
    } else {
        snprintf(fault.Message, sizeof fault.Message,
                 "colour type %d with %d-bit samples; expected 8-bit RGB, RGBA or a palette",
                 type, depth);
        return false;
    }
    // Alpha, whether an RGBA channel or a palette's transparency, is dropped.
    png_set_strip_alpha(decoding.Png);
    png_set_interlace_handling(decoding.Png);
    png_read_update_info(decoding.Png, decoding.Info);
    decoding.Width = png_get_image_width(decoding.Png, decoding.Info);
    decoding.Height = png_get_image_height(decoding.Png, decoding.Info);
    if (png_get_rowbytes(decoding.Png, decoding.Info) != decoding.Width * 3) {
        snprintf(fault.Message, sizeof fault.Message, "rows do not decode to RGB");
        return false;
    }
    return true;
}

bool DecodePngRows(PngDecoding& decoding, png_bytepp rows, PngFault& fault) {
    if (setjmp(fault.Jump) != 0) {
        return false;
    }
    png_read_image(decoding.Png, rows);
    png_read_end(decoding.Png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    if (width <= 0 || height <= 0 || width > static_cast<int>(MaxPngSide) ||
        height > static_cast<int>(MaxPngSide)) {
        error = path + ": cannot write a " + std::to_string(width) + "x" +
                std::to_string(height) + " picture; each side must be 1 to " +
                std::to_string(MaxPngSide) + " pixels";
        return false;
    }
    const size_t expected = static_cast<size_t>(width) * height * 3;
    if (rgb.size() != expected) {
        error = path + ": a " + std::to_string(width) + "x" + std::to_string(height) +
                " RGB picture has " + std::to_string(expected) + " bytes, given " +
                std::to_string(rgb.size());
        return false;
    }

    // The picture is written beside its final name and renamed into place
    // only once complete, so that no reader ever sees part of it.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        error = path + ": cannot create " + temporary + ": " + strerror(errno);
        return false;
    }
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        error = path + ": cannot write " + temporary + ": " + strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }

    PngFault fault{};
    errno = 0;
    const PngLayout layout = {8, PNG_COLOR_TYPE_RGB, static_cast<size_t>(width) * 3, nullptr};
    const bool encoded = EncodePng(file, width, height, rgb.data(), layout, fault);
    const int writeErrno = errno;
    const bool flushed = encoded && fflush(file) == 0;
    const int flushErrno = errno;
    const bool closed = fclose(file) == 0;
    const int closeErrno = errno;
    if (!encoded || !flushed || !closed) {
        if (!encoded) {
            error = path + ": cannot write PNG: " + fault.Message +
                    (writeErrno != 0 ? std::string(" (") + strerror(writeErrno) + ")" : "");
        } else {
            error = path + ": cannot write PNG: " +
                    strerror(!flushed ? flushErrno : closeErrno);
        }
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot put the finished picture in place: " + strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool EncodePalettePng(int width, int height, const std::vector<uint8_t>& rgb,
                      const std::array<uint32_t, 16>& palette, std::string& png, std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
        error = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                " picture from " + std::to_string(rgb.size()) + " bytes";
        return false;
    }
    std::vector<uint8_t> packed;
    size_t rowBytes = 0;
    if (!PackIndices(width, height, rgb, palette, packed, rowBytes)) {
        error = "the picture has a colour that is not one of the 16";
        return false;
    }
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (memory == nullptr) {
        error = "out of memory";
        return false;
    }
    PngFault fault{};
    const PngLayout layout = {4, PNG_COLOR_TYPE_PALETTE, rowBytes, &palette};
    const bool encoded = EncodePng(memory, width, height, packed.data(), layout, fault);
    const bool closed = fclose(memory) == 0;
    if (encoded && closed) png.assign(buffer, size);
    free(buffer);
    if (!encoded || !closed) {
        error = encoded ? "out of memory" : fault.Message;
        return false;
    }
    return true;
}

bool WritePalettePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     const std::array<uint32_t, 16>& palette, std::string& error) {
    std::string png;
    if (!EncodePalettePng(width, height, rgb, palette, png, error)) {
        error = path + ": " + error;
        return false;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot be written: " + strerror(errno);
        return false;
    }
    const bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
    const int writeErrno = errno;
    const bool closed = fclose(file) == 0;
    if (!written || !closed) {
        error = path + ": cannot be written: " + strerror(!written ? writeErrno : errno);
        unlink(path.c_str());
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
             std::string& error) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open: " + strerror(errno);
        return false;
    }
    uint8_t signature[8] = {};
    const size_t got = fread(signature, 1, sizeof signature, file);
    if (got != sizeof signature && ferror(file)) {
        error = path + ": cannot read: " + strerror(errno);
        fclose(file);
        return false;
    }
    if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = path + ": not a PNG file (no PNG signature at its start)";
        fclose(file);
        return false;
    }
    rewind(file);

    PngFault fault{};
    PngDecoding decoding;
    bool ok = DecodePngHeader(file, decoding, fault);
    std::vector<uint8_t> pixels;
    if (ok) {
        pixels.resize(static_cast<size_t>(decoding.Width) * decoding.Height * 3);
        std::vector<png_bytep> rows(decoding.Height);
        for (png_uint_32 y = 0; y < decoding.Height; ++y) {
            rows[y] = pixels.data() + static_cast<size_t>(y) * decoding.Width * 3;
        }
        ok = DecodePngRows(decoding, rows.data(), fault);
    }
    if (decoding.Png != nullptr) {
        png_destroy_read_struct(&decoding.Png, decoding.Info != nullptr ? &decoding.Info : nullptr,
                                nullptr);
    }
    fclose(file);
    if (!ok) {
        error = path + ": cannot read PNG: " + fault.Message;
        return false;
    }
    width = static_cast<int>(decoding.Width);
    height = static_cast<int>(decoding.Height);
    rgb = std::move(pixels);
    return true;
}

// ------------------------------------------------------------ default font

// Of the 8x16 fonts of the console-setup-linux package, the VGA-style Greek
// set has the most of CP437: all of it but ► and ◄ (drawn from ▶ and ◀) and
// the letters å, ì, Å and ò. The sets for Latin scripts lack the half blocks,
// ▓ and the symbols below 20h, which text-mode art is drawn with.
std::string DefaultConsoleFontPath() {
    return "/usr/share/consolefonts/FullGreek-VGA16.psf.gz";
}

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
        lacking = still;
    }
    if (missing) {
        *missing = lacking;
    }
    return true;
}
