// A frame record: the frames an emulator drew, written by a driver that is
// told each new picture as it is drawn (DOSBox-X in Node sends a frame only
// when the picture changes) together with the number of the frame it first
// appears in. Read here as every frame in order, a picture repeated for the
// frames in which nothing changed, like a video capture.
//
// The file: "TOLVFRM1", the width and the height as 32-bit little-endian
// numbers, then records of a 32-bit frame number and a 32-bit byte count
// followed by that many bytes of zlib-compressed RGB (width * height * 3,
// rows from the top). Frame numbers grow from record to record; a record
// with no bytes ends the file: the last picture lasts up to the frame
// before its number.
#pragma once

#include <string>

#include "tests/dosbox/dosbox_video.h"

// Reads every frame of `path`, handing frame 0 to the last to `reader`.
// False, with `error` saying what is wrong and at which byte, for a damaged
// or truncated record.
bool ReadFrameRecord(const std::string& path, const FrameReader& reader, VideoInfo& info, std::string& error);

// The frames of a run directory: DOSBox's video capture video.avi, or the
// frame record frames.rec where a driver left one instead.
bool ReadRunFrames(const std::string& directory, const FrameReader& reader, VideoInfo& info, std::string& error);
