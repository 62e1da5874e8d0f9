/*
 * Turns an RGB picture into a 4-bit palette PNG in two stages. The pixels are first packed as
 * palette indices in memory, then libpng writes them to the file row by row. Packing comes before
 * the file is opened, so a colour outside the palette leaves whatever is at the path alone. A
 * libpng error jumps back into the encoder, and its message returns in a fault record owned by the
 * caller, which then removes the partial file.
 */
#include "document/compiler/palette_png.h"

#include <errno.h>
#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

// libpng reports a fault through this handler, which keeps the message and
// jumps back to the setjmp of the encoding under way.
struct PngFault {
    jmp_buf Jump;
    char Message[256];
};

// libpng does not allow this handler to return. The text is copied because it is read after the
// png struct is destroyed; what exceeds 255 characters is cut off.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    PngFault* fault = static_cast<PngFault*>(png_get_error_ptr(png));
    snprintf(fault->Message, sizeof fault->Message, "%s", message);
    longjmp(fault->Jump, 1);
}

// An empty handler keeps warnings off stderr, where libpng's default one prints them.
void OnPngWarning(png_structp, png_const_charp) {}

// The palette index of every pixel, two to a byte, the left one in the high
// half, each row starting on a byte. False when a colour is not in the palette.
bool PackIndices(int width, int height, const std::vector<uint8_t>& rgb, const std::array<uint32_t, 16>& palette,
                 std::vector<uint8_t>& packed, size_t& rowBytes) {
    rowBytes = (static_cast<size_t>(width) + 1) / 2;
    // The zeros matter because indices are ORed in, and the spare low half of an odd row's last
    // byte stays 0: a width of 3 takes 2 bytes a row.
    packed.assign(rowBytes * height, 0);
    // The last match is remembered, so a run of one colour searches the palette once at most;
    // palette[0] with index 0 is a true pair to start from.
    uint32_t lastColour = palette[0];
    uint8_t lastIndex = 0;
    const uint8_t* pixel = rgb.data();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = packed.data() + rowBytes * y;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const uint32_t colour = static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
            if (colour != lastColour) {
                size_t index = 0;
                while (index < palette.size() && palette[index] != colour) ++index;
                if (index == palette.size()) return false;
                lastColour = colour;
                lastIndex = static_cast<uint8_t>(index);
            }
            // Indices 5 and 12 side by side give the byte 5Ch.
            row[x / 2] |= static_cast<uint8_t>((x % 2 == 0) ? lastIndex << 4 : lastIndex);
        }
    }
    return true;
}

// Only plain data lives in this frame, as libpng leaves it by longjmp.
bool Encode(FILE* file, int width, int height, const uint8_t* packed, size_t rowBytes,
            const std::array<uint32_t, 16>& palette, PngFault& fault) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, OnPngError, OnPngWarning);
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
    // A libpng error after this point lands here with a nonzero value. png and info are set before
    // setjmp and not changed until they are destroyed, so both still hold their values after the
    // jump.
    if (setjmp(fault.Jump) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (size_t i = 0; i < palette.size(); ++i) {
        colours[i].red = static_cast<png_byte>(palette[i] >> 16);
        colours[i].green = static_cast<png_byte>(palette[i] >> 8);
        colours[i].blue = static_cast<png_byte>(palette[i]);
    }
    png_set_PLTE(png, info, colours, 16);
    // Palette pictures compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, packed + rowBytes * y);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePalettePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     const std::array<uint32_t, 16>& palette, std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
        error = path + ": cannot write a " + std::to_string(width) + "x" + std::to_string(height) +
                " picture from " + std::to_string(rgb.size()) + " bytes";
        return false;
    }
    std::vector<uint8_t> packed;
    size_t rowBytes = 0;
    if (!PackIndices(width, height, rgb, palette, packed, rowBytes)) {
        error = path + ": the picture has a colour that is not one of the 16";
        return false;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot be written: " + strerror(errno);
        return false;
    }
    PngFault fault{};
    const bool encoded = Encode(file, width, height, packed.data(), rowBytes, palette, fault);
    // The file is closed whether or not encoding worked, and the result counts because buffered
    // bytes may fail to be written only now.
    const bool closed = fclose(file) == 0;
    if (!encoded || !closed) {
        // errno speaks for fclose only when encoding succeeded, and it is read before unlink can
        // change it.
        error = path + ": cannot be written: " + (encoded ? strerror(errno) : fault.Message);
        unlink(path.c_str());
        return false;
    }
    return true;
}
