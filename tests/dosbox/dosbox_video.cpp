/*
 * Walks the chunks of an AVI file held whole in memory and turns each ZMBV video frame into RGB
 * for a callback. The main header sets the decoder's picture size, the stream header gives the
 * frame rate, and each frame chunk then goes through Decode, Rgb and the reader in turn. Decoding
 * is stateful: the zlib stream, the palette and the last picture all carry over, so frames must be
 * decoded in file order with none left out. The first error ends the walk.
 */
#include "tests/dosbox/dosbox_video.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr uint8_t KeyFrameFlag = 0x01;
constexpr uint8_t DeltaPaletteFlag = 0x02;
constexpr uint8_t ZlibCompression = 1;
constexpr uint8_t EightBitFormat = 4;
// Motion vectors reach at most this far, so the frames carry a border of
// this many pixels all round that reads as colour 0.
constexpr int Border = 16;

std::string At(const std::string& path, size_t offset) {
    return path + " (byte " + std::to_string(offset) + ")";
}

// The ZMBV decoder: one zlib stream that each key frame restarts, and the
// previous frame that delta frames copy blocks from.
class ZmbvDecoder {
public:
    ~ZmbvDecoder() {
        if (StreamOpen) {
            inflateEnd(&Stream);
        }
    }

    // Inflates one frame chunk into Work, then lets KeyFrame or DeltaFrame turn those bytes into
    // Current. Width and Height must be set first, as the buffer sizes and offsets derive from
    // them.
    bool Decode(const uint8_t* data, size_t size, std::string& error) {
        if (size == 0) {
            // An empty chunk succeeds without touching Current, so a following Rgb gives the same
            // picture once more.
            if (!HaveFrame) {
                error = "an empty (repeated) frame before the first key frame";
                return false;
            }
            return true;  // the previous frame again
        }
        uint8_t flags = data[0];
        size_t headerBytes = 1;
        if (flags & KeyFrameFlag) {
            if (size < 7) {
                error = "a key frame shorter than its header";
                return false;
            }
            if (data[3] != ZlibCompression || data[4] != EightBitFormat) {
                error = "a key frame with compression " + std::to_string(data[3]) + " and pixel format " +
                        std::to_string(data[4]) + " (only zlib and 8-bit pixels are read)";
                return false;
            }
            BlockWidth = data[5];
            BlockHeight = data[6];
            if (BlockWidth == 0 || BlockHeight == 0) {
                error = "a key frame with a block size of 0";
                return false;
            }
            headerBytes = 7;
            if (StreamOpen) {
                // A reset forgets the inflate history but keeps the allocated state, so a key
                // frame decodes without the frames before it. Delta frames skip this and go on
                // with the history of their predecessors.
                inflateReset(&Stream);
            } else {
                std::memset(&Stream, 0, sizeof Stream);
                if (inflateInit(&Stream) != Z_OK) {
                    error = "zlib would not start";
                    return false;
                }
                StreamOpen = true;
            }
        } else if (!HaveFrame) {
            error = "a delta frame before the first key frame";
            return false;
        }
        // Room for a palette, two bytes a pixel and 64 KiB more; 320x200 gives 768 + 128000 +
        // 65536 = 194304 bytes.
        Work.assign(768 + static_cast<size_t>(Width) * Height * 2 + 65536, 0);
        Stream.next_in = const_cast<Bytef*>(data + headerBytes);
        Stream.avail_in = static_cast<uInt>(size - headerBytes);
        Stream.next_out = Work.data();
        Stream.avail_out = static_cast<uInt>(Work.size());
        int status = inflate(&Stream, Z_SYNC_FLUSH);
        // Z_BUF_ERROR only says that inflate could make no progress, so it is let through;
        // KeyFrame and DeltaFrame check whether enough bytes came out.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            error = std::string("the frame's compressed data is damaged (zlib: ") +
                    (Stream.msg ? Stream.msg : "no message") + ")";
            return false;
        }
        size_t used = Work.size() - Stream.avail_out;
        return (flags & KeyFrameFlag) ? KeyFrame(used, error) : DeltaFrame(flags, used, error);
    }

    // Looks up each pixel of Current in the palette, three bytes a colour, leaving out the border.
    void Rgb(std::vector<uint8_t>& rgb) const {
        rgb.resize(static_cast<size_t>(Width) * Height * 3);
        size_t out = 0;
        for (int y = 0; y < Height; ++y) {
            const uint8_t* row = &Current[Index(0, y)];
            for (int x = 0; x < Width; ++x) {
                const uint8_t* colour = &Palette[row[x] * 3];
                rgb[out++] = colour[0];
                rgb[out++] = colour[1];
                rgb[out++] = colour[2];
            }
        }
    }

    int Width = 0;
    int Height = 0;

private:
    size_t Pitch() const { return static_cast<size_t>(Width + 2 * Border); }
    // Shifts by the border on both axes, so coordinates down to -16 still land inside the buffer.
    // At width 320 the pitch is 352 and pixel (0, 0) lies at 16 * 352 + 16 = 5648.
    size_t Index(int x, int y) const { return (static_cast<size_t>(y + Border)) * Pitch() + x + Border; }

    bool KeyFrame(size_t used, std::string& error) {
        size_t need = 768 + static_cast<size_t>(Width) * Height;
        if (used < need) {
            error = "a key frame that holds " + std::to_string(used) + " bytes, not the " + std::to_string(need) +
                    " of a palette and a whole picture";
            return false;
        }
        std::memcpy(Palette, Work.data(), 768);
        // Clearing the whole buffer also sets the border to 0; later writes touch only the picture
        // area.
        Current.assign(Pitch() * (Height + 2 * Border), 0);
        for (int y = 0; y < Height; ++y) {
            std::memcpy(&Current[Index(0, y)], &Work[768 + static_cast<size_t>(y) * Width], Width);
        }
        HaveFrame = true;
        return true;
    }

    // Rebuilds the picture block by block from the inflated layout: an optional palette change,
    // two vector bytes a block, padding to a multiple of 4, then the XOR bytes of the changed
    // blocks. `at` is the read position in it.
    bool DeltaFrame(uint8_t flags, size_t used, std::string& error) {
        size_t at = 0;
        if (flags & DeltaPaletteFlag) {
            if (used < 768) {
                error = "a delta frame too short for its palette change";
                return false;
            }
            // The change is XORed onto the palette in use, so it gives the right colours only when
            // every earlier change was applied.
            for (int i = 0; i < 768; ++i) {
                Palette[i] ^= Work[i];
            }
            at = 768;
        }
        // Rounds up so that a partial block at the right or bottom edge counts: 200 lines in
        // blocks of 16 make 13 rows.
        int blocksX = (Width + BlockWidth - 1) / BlockWidth;
        int blocksY = (Height + BlockHeight - 1) / BlockHeight;
        size_t blockCount = static_cast<size_t>(blocksX) * blocksY;
        const uint8_t* vectors = &Work[at];
        // At 720x400 with 16x16 blocks there are 45 * 25 = 1125 blocks, so 2250 vector bytes;
        // without a palette change the XOR bytes start at 2252.
        at = (at + blockCount * 2 + 3) & ~static_cast<size_t>(3);
        if (at > used) {
            error = "a delta frame too short for its block vectors";
            return false;
        }
        // Blocks must copy from the complete last picture; reading Current would pick up blocks
        // already rewritten in this frame.
        Previous = Current;
        for (size_t b = 0; b < blockCount; ++b) {
            int bx = static_cast<int>(b % blocksX) * BlockWidth;
            int by = static_cast<int>(b / blocksX) * BlockHeight;
            // Edge blocks are cropped to the picture, and their XOR bytes cover only the pixels
            // left: in a 200-line picture the last row of 16-line blocks has 8 lines.
            int dx = std::min(BlockWidth, Width - bx);
            int dy = std::min(BlockHeight, Height - by);
            // The lowest bit of the first byte marks a block with XOR bytes; the upper seven bits
            // are the signed horizontal offset. 0x05 gives xored and vx = 2, 0xFD gives xored and
            // vx = -2.
            bool xored = vectors[b * 2] & 1;
            int vx = static_cast<int8_t>(vectors[b * 2]) >> 1;
            int vy = static_cast<int8_t>(vectors[b * 2 + 1]) >> 1;
            if (xored && at + static_cast<size_t>(dx) * dy > used) {
                error = "a delta frame too short for the changes of block " + std::to_string(b);
                return false;
            }
            for (int y = 0; y < dy; ++y) {
                uint8_t* to = &Current[Index(bx, by + y)];
                const uint8_t* from = &Previous[Index(bx + vx, by + y + vy)];
                for (int x = 0; x < dx; ++x) {
                    // `at` moves on only for xored blocks, so the XOR bytes of successive changed
                    // blocks follow each other without gaps.
                    to[x] = xored ? static_cast<uint8_t>(from[x] ^ Work[at++]) : from[x];
                }
            }
        }
        return true;
    }

    // Left unset until the first key frame; StreamOpen tells the destructor whether there is
    // anything to release.
    z_stream Stream;
    bool StreamOpen = false;
    bool HaveFrame = false;
    int BlockWidth = 16;
    int BlockHeight = 16;
    uint8_t Palette[768] = {};
    std::vector<uint8_t> Work;
    std::vector<uint8_t> Current;
    std::vector<uint8_t> Previous;
};

}  // namespace

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    // The top byte is widened before its shift because a value of 128 or more would not fit a
    // signed int; bytes 40 01 00 00 (hex) give 320.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// On failure the reader may already have received earlier frames, and info keeps what was read up
// to then.
bool ReadDosboxVideo(const std::string& path, const FrameReader& reader, VideoInfo& info, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be opened";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "AVI ", 4) != 0) {
        error = path + ": not an AVI file (no RIFF AVI header)";
        return false;
    }
    info = VideoInfo{};
    ZmbvDecoder decoder;
    std::vector<uint8_t> rgb;
    // Walks the chunks in file order, going into every LIST; a capture that
    // was not closed properly has sizes of 0 in its lists, so a list's end
    // is not trusted and the walk simply runs to the end of the file.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const char* id = reinterpret_cast<const char*>(&bytes[at]);
        uint32_t size = Le32(bytes, at + 4);
        if (std::memcmp(id, "LIST", 4) == 0) {
            // Skips only the id, the size and the list type, 12 bytes, so the next chunk read is
            // the list's first member.
            at += 12;
            continue;
        }
        if (at + 8 + size > bytes.size()) {
            if (std::memcmp(id, "00dc", 4) == 0) {
                error = At(path, at) + ": frame " + std::to_string(info.Frames) + " runs past the end of the file";
                return false;
            }
            break;  // a trailing index or a half-written chunk
        }
        const uint8_t* data = &bytes[at + 8];
        if (std::memcmp(id, "avih", 4) == 0 && size >= 40) {
            info.Width = static_cast<int>(Le32(bytes, at + 8 + 32));
            info.Height = static_cast<int>(Le32(bytes, at + 8 + 36));
            // A header value of 2^31 or more turns negative in the cast and is refused here too.
            // The upper limit keeps the decoder's buffer sizes within zlib's 32-bit counts.
            if (info.Width <= 0 || info.Height <= 0 || info.Width > 4096 || info.Height > 4096) {
                error = At(path, at) + ": a picture size of " + std::to_string(info.Width) + "x" +
                        std::to_string(info.Height);
                return false;
            }
            decoder.Width = info.Width;
            decoder.Height = info.Height;
        } else if (std::memcmp(id, "strh", 4) == 0 && size >= 28 && std::memcmp(data, "vids", 4) == 0) {
            if (std::memcmp(data + 4, "ZMBV", 4) != 0) {
                error = At(path, at) + ": the video stream is not ZMBV";
                return false;
            }
            uint32_t scale = Le32(bytes, at + 8 + 20);
            uint32_t rate = Le32(bytes, at + 8 + 24);
            // The rate is a fraction: 70086 over 1000 gives 70.086. A scale of 0 gives 0 instead
            // of a division by zero.
            info.FramesPerSecond = scale ? static_cast<double>(rate) / scale : 0;
        } else if (std::memcmp(id, "00dc", 4) == 0) {
            if (decoder.Width == 0) {
                error = At(path, at) + ": a video frame before the main header";
                return false;
            }
            std::string why;
            if (!decoder.Decode(data, size, why)) {
                error = At(path, at) + ": frame " + std::to_string(info.Frames) + ": " + why;
                return false;
            }
            decoder.Rgb(rgb);
            // The same buffer is refilled for the next frame, so a reader that wants to keep a
            // picture must copy it.
            reader(info.Frames, rgb);
            ++info.Frames;
        }
        // Chunks start at even offsets: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (info.Frames == 0) {
        error = path + ": holds no video frame";
        return false;
    }
    return true;
}
