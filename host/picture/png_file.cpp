/*
 * Writes and reads PNG pictures through libpng, with pixels held as rows of RGB bytes. Both
 * writers check the buffer size and then share one encoder, told by a layout whether the rows are
 * RGB or packed palette indices. Reading runs in two steps over one decoding state, header then
 * rows, so that the pixel buffer can be sized in between. A libpng fault is carried out by longjmp
 * to a setjmp in the function under way, which turns it into a false return with a message; the
 * public functions put that message in their error text.
 */
#include "host/picture/png_file.h"

#include <errno.h>
#include <fcntl.h>
#include <png.h>
#include <setjmp.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <utility>

namespace {

// Pictures larger than this on a side are refused when read: no screen
// capture comes near it, and it keeps a damaged header from asking for
// gigabytes.
constexpr png_uint_32 MaxPngSide = 16384;

// libpng reports a fault through this handler, which keeps the message and
// jumps back to the setjmp of the call under way.
struct PngFault {
    // EncodePng, DecodePngHeader and DecodePngRows each set this anew, because jumping into a
    // function that has already returned is undefined.
    jmp_buf Jump;
    char Message[256];
};

// libpng requires that its error handler does not return. The message is copied first, cut to 255
// characters if longer, and the jump value 1 makes setjmp return non-zero, which selects the
// failure branch.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    PngFault* fault = static_cast<PngFault*>(png_get_error_ptr(png));
    snprintf(fault->Message, sizeof fault->Message, "%s", message);
    longjmp(fault->Jump, 1);
}

// An empty handler keeps libpng from printing warnings to stderr; a warning does not fail the
// call.
void OnPngWarning(png_structp, png_const_charp) {}

// How the rows handed to EncodePng are laid out: 8-bit RGB, or 4-bit
// indices into a 16-colour palette, two pixels to a byte.
struct PngLayout {
    int BitDepth;
    int ColourType;
    // The distance in bytes from one row to the next: width * 3 for RGB, (width + 1) / 2 for
    // packed indices.
    size_t RowBytes;
    const std::array<uint32_t, 16>* Palette;  // for palette pictures only
};

// Encodes the picture into `file`. Only plain data lives in this frame, as
// libpng leaves it by longjmp on a fault.
bool EncodePng(FILE* file, int width, int height, const uint8_t* rows, const PngLayout& layout,
               PngFault& fault) {
    // The fault's address goes in as libpng's error pointer, which is how OnPngError finds it
    // again.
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
    // png and info are assigned before this point and not changed between here and a fault, so
    // they still hold their values after the jump and can be destroyed.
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
            // The casts keep the low 8 bits: 0x204080 gives red 0x20, green 0x40 and blue 0x80.
            colours[i].red = static_cast<png_byte>((*layout.Palette)[i] >> 16);
            colours[i].green = static_cast<png_byte>((*layout.Palette)[i] >> 8);
            colours[i].blue = static_cast<png_byte>((*layout.Palette)[i]);
        }
        png_set_PLTE(png, info, colours, 16);
        // Palette pictures compress best unfiltered.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    // Size, palette and filter have to be set before this call, which writes the header chunks
    // ahead of the rows.
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows + layout.RowBytes * y);
    }
    // Ends the PNG stream, but bytes may still sit in the FILE buffer, so the callers also check
    // the close.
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
    // Rounds up for odd widths: 640 pixels take 320 bytes, 3 pixels take 2.
    rowBytes = (static_cast<size_t>(width) + 1) / 2;
    // The zero fill is needed because pixels are merged in with OR. It also leaves the spare low
    // half of an odd row's last byte at 0.
    packed.assign(rowBytes * height, 0);
    // The last colour found is remembered, so a run of equal pixels is searched for once. The
    // starting pair, entry 0 and its colour, is already a valid match.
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
                // Stops at the first colour without an entry; packed is then partly filled and
                // must not be used. If the palette holds a colour twice, the lower index is taken.
                if (index == palette.size()) return false;
                lastColour = colour;
                lastIndex = static_cast<uint8_t>(index);
            }
            // Indices 1, 2, 3 in a row become the bytes 0x12 and 0x30.
            row[x / 2] |= static_cast<uint8_t>((x % 2 == 0) ? lastIndex << 4 : lastIndex);
        }
    }
    return true;
}

// A PNG being decoded: the header is read first, so that the caller can
// make room for the rows, then the rows.
struct PngDecoding {
    // Kept in the caller's object and not in locals of the decoding functions, so that the caller
    // can destroy both after a fault. Either may be set even when DecodePngHeader returns false.
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
};

// Opens the decoder and settles the output format as 8-bit RGB. It frees nothing on failure:
// ReadPng destroys the structures on both outcomes.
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
    // Has to precede png_read_info, which then faults on a header with a side over 16384 before
    // any pixel memory is requested.
    png_set_user_limits(decoding.Png, MaxPngSide, MaxPngSide);
    png_read_info(decoding.Png, decoding.Info);
    const int depth = png_get_bit_depth(decoding.Png, decoding.Info);
    const int type = png_get_color_type(decoding.Png, decoding.Info);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        // Expands indices of 1, 2, 4 or 8 bits to three 8-bit samples.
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
    // Lets png_read_image combine the passes of an interlaced picture into whole rows; it must be
    // requested before png_read_update_info.
    png_set_interlace_handling(decoding.Png);
    // Applies the conversions chosen above to the info structure, so the row size checked below is
    // that of the decoded rows, not of the stored ones.
    png_read_update_info(decoding.Png, decoding.Info);
    decoding.Width = png_get_image_width(decoding.Png, decoding.Info);
    decoding.Height = png_get_image_height(decoding.Png, decoding.Info);
    // ReadPng allots exactly Width * 3 bytes to a row, so longer rows would be written past their
    // space.
    if (png_get_rowbytes(decoding.Png, decoding.Info) != decoding.Width * 3) {
        snprintf(fault.Message, sizeof fault.Message, "rows do not decode to RGB");
        return false;
    }
    return true;
}

// Needs a header decoded successfully, and one pointer in rows for each of the Height rows, with
// room for Width * 3 bytes behind it.
bool DecodePngRows(PngDecoding& decoding, png_bytepp rows, PngFault& fault) {
    if (setjmp(fault.Jump) != 0) {
        return false;
    }
    png_read_image(decoding.Png, rows);
    // Reads on to the end of the PNG stream, so a file cut off after its pixel data is refused
    // too.
    png_read_end(decoding.Png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // This is the limit ReadPng applies, so a picture written here is not refused for its size
    // when read back.
    if (width <= 0 || height <= 0 || width > static_cast<int>(MaxPngSide) ||
        height > static_cast<int>(MaxPngSide)) {
        error = path + ": cannot write a " + std::to_string(width) + "x" +
                std::to_string(height) + " picture; each side must be 1 to " +
                std::to_string(MaxPngSide) + " pixels";
        return false;
    }
    const size_t expected = static_cast<size_t>(width) * height * 3;
    // EncodePng trusts the layout and steps through the buffer without knowing its length, so a
    // short buffer has to be caught here.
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
        // O_EXCL makes the open fail with EEXIST when the name is taken, and the loop then tries
        // the next number. Another error ends the loop at once, since a new name would not help.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        error = path + ": cannot create " + temporary + ": " + strerror(errno);
        return false;
    }
    // On success the FILE owns the descriptor and fclose closes it. On failure it is still ours to
    // close, after the message has been built from errno.
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        error = path + ": cannot write " + temporary + ": " + strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }

    PngFault fault{};
    // A libpng fault need not come from a system call. Clearing errno first means a non-zero value
    // afterwards can be added to the message as the likely cause.
    errno = 0;
    const PngLayout layout = {8, PNG_COLOR_TYPE_RGB, static_cast<size_t>(width) * 3, nullptr};
    const bool encoded = EncodePng(file, width, height, rgb.data(), layout, fault);
    // Each errno is saved straight after its step, because the next call may overwrite it. The
    // close runs whatever happened before, to release the file.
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
    // The temporary name is in the same directory, so this replaces an older picture in one step
    // instead of copying.
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot put the finished picture in place: " + strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Packs the pixels to indices, then encodes them into a memory stream. The string png is assigned
// only on success.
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
    // open_memstream allocates this buffer and may move it as it grows. Pointer and size are valid
    // once the stream is closed, and the buffer must be freed on failure too.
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

// The whole picture is encoded before the path is opened, so a colour outside the palette leaves
// an existing file untouched.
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

// The outputs width, height and rgb are assigned only after the whole picture has decoded; on
// failure they keep their old values.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
             std::string& error) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open: " + strerror(errno);
        return false;
    }
    uint8_t signature[8] = {};
    const size_t got = fread(signature, 1, sizeof signature, file);
    // A short read without a stream error means a file under 8 bytes, which is reported below as
    // not being a PNG.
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
    // libpng checks the signature itself and expects to start at the first byte.
    rewind(file);

    PngFault fault{};
    PngDecoding decoding;
    bool ok = DecodePngHeader(file, decoding, fault);
    // The vectors live here, outside the functions that longjmp leaves, so a fault cannot skip
    // their destructors.
    std::vector<uint8_t> pixels;
    if (ok) {
        // At the largest accepted size this is 16384 * 16384 * 3 = 805306368 bytes.
        pixels.resize(static_cast<size_t>(decoding.Width) * decoding.Height * 3);
        std::vector<png_bytep> rows(decoding.Height);
        for (png_uint_32 y = 0; y < decoding.Height; ++y) {
            rows[y] = pixels.data() + static_cast<size_t>(y) * decoding.Width * 3;
        }
        ok = DecodePngRows(decoding, rows.data(), fault);
    }
    if (decoding.Png != nullptr) {
        // The info pointer is null when its creation failed, and is then left out of the call.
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
