/*
 * Expands a record of changed pictures into a continuous run of frames, and chooses between such a
 * record and a video capture for a run directory. Each picture is held back until the next
 * record's number tells how long it lasted, then handed on once for every frame it covers. A
 * record without its closing entry is therefore an error, even though its earlier frames have
 * already gone to the reader.
 */
#include "tests/dosbox/frame_record.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr char Magic[] = "TOLVFRM1";
// Leaves out the terminating zero of Magic, which is not in the file.
constexpr size_t MagicBytes = 8;
// Text mode 3 at 70.086 frames a second: what a frame number stands for.
constexpr double NominalFramesPerSecond = 70.086;

}  // namespace

bool ReadFrameRecord(const std::string& path, const FrameReader& reader, VideoInfo& info, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < MagicBytes + 8 || std::memcmp(bytes.data(), Magic, MagicBytes) != 0) {
        error = path + ": not a frame record (no \"TOLVFRM1\" header)";
        return false;
    }
    info = VideoInfo{};
    info.Width = static_cast<int>(Le32(bytes, MagicBytes));
    info.Height = static_cast<int>(Le32(bytes, MagicBytes + 4));
    info.FramesPerSecond = NominalFramesPerSecond;
    info.FrameJitter = 1;
    if (info.Width <= 0 || info.Height <= 0 || info.Width > 4096 || info.Height > 4096) {
        error = path + ": a frame size of " + std::to_string(info.Width) + "x" + std::to_string(info.Height);
        return false;
    }
    const uLongf pictureBytes = static_cast<uLongf>(info.Width) * info.Height * 3;
    std::vector<uint8_t> picture;
    int64_t next = 0;  // the number of the next frame to hand on
    for (size_t at = MagicBytes + 8;;) {
        std::string where = path + " (byte " + std::to_string(at) + ")";
        if (at + 8 > bytes.size()) {
            error = where + ": the record ends without its closing record";
            return false;
        }
        int64_t frame = Le32(bytes, at);
        uint32_t size = Le32(bytes, at + 4);
        at += 8;
        // The first record must be frame 0. After that `next` is the number of the picture still
        // held, so an equal number would leave that picture no frame at all.
        if (frame < next || (picture.empty() && frame != 0) || (!picture.empty() && frame == next)) {
            error = where + ": frame " + std::to_string(frame) + " does not follow frame " + std::to_string(next - 1);
            return false;
        }
        // With records 0 and 3 and a closing 5, the first picture goes out as frames 0 to 2 and
        // the second as 3 and 4.
        for (; next < frame; ++next) {
            reader(static_cast<int>(next), picture);
            ++info.Frames;
        }
        // Tested after the loop above, so the last picture has been handed on by now.
        if (size == 0) {
            return true;
        }
        if (at + size > bytes.size()) {
            error = where + ": frame " + std::to_string(frame) + " is cut short";
            return false;
        }
        std::vector<uint8_t> decoded(pictureBytes);
        uLongf length = pictureBytes;
        // A picture too large for the buffer makes uncompress fail; one too small shows in
        // `length`.
        if (uncompress(decoded.data(), &length, bytes.data() + at, size) != Z_OK || length != pictureBytes) {
            error = where + ": frame " + std::to_string(frame) + " is not " + std::to_string(pictureBytes) +
                    " bytes of zlib-compressed RGB";
            return false;
        }
        picture.swap(decoded);
        at += size;
    }
}

bool ReadRunFrames(const std::string& directory, const FrameReader& reader, VideoInfo& info, std::string& error) {
    std::string record = directory + "/frames.rec";
    // A record that opens is the one used: if it proves damaged, the error is returned without
    // trying the video.
    if (std::ifstream(record).good()) {
        return ReadFrameRecord(record, reader, info, error);
    }
    return ReadDosboxVideo(directory + "/video.avi", reader, info, error);
}
