// DOSBox's own video capture (ctrl+alt+F5): an AVI file whose video stream
// is ZMBV, one frame for every frame DOSBox draws, 8-bit pixels with a
// palette. Read here frame by frame as RGB pictures.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

struct VideoInfo {
    int Width = 0;
    int Height = 0;
    double FramesPerSecond = 0;  // as the stream header gives it
    int Frames = 0;              // frames handed to the reader
    // How many frames a picture's number may be off: 0 for a video capture,
    // which holds every frame; 1 for a frame record, whose numbers come from
    // the host's clock as the emulator handed the pictures over.
    int FrameJitter = 0;
};

// Called for each frame in order with its number from 0 and its pixels,
// Width * Height * 3 bytes, RGB, rows from the top.
using FrameReader = std::function<void(int frame, const std::vector<uint8_t>& rgb)>;

// The little-endian 32-bit number at byte `at` of `bytes` (at + 4 bytes
// must be there).
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at);

// Reads every video frame of `path`. False, with `error` saying what is
// wrong and where (byte offset, frame number), for anything that is not a
// DOSBox ZMBV capture this can read.
bool ReadDosboxVideo(const std::string& path, const FrameReader& reader, VideoInfo& info, std::string& error);
