// The files one run of the compiler writes, all or none as far as what the
// names lead to allows. Every name is looked at before anything is written:
//
// - A regular file, or a name not taken yet, is written beside its final
//   name and renamed into place only when every output is complete. A file
//   replaced keeps its permission bits, and its owner and group where the
//   run may give them (otherwise it becomes the runner's, as with any
//   program that writes by renaming).
// - A symbolic link (or a chain of them) is followed, and what it leads to
//   is written as above; the link itself stays. A link that leads to no
//   file yet makes that file.
// - A FIFO or a character device is opened and written straight into,
//   after every partial file is complete and before any is renamed. Opening
//   a FIFO waits for its reader. Bytes sent there cannot be taken back: a
//   fault after them (writing a later FIFO or device, or a rename) leaves
//   them read, while every regular file stays as it was unless the fault is
//   in the renames themselves.
// - A directory, a block device, a socket, a link that cannot be followed,
//   one file reached by two names, or a file the run reads is refused with
//   the name given, and nothing is written anywhere.
//
// - The name "-" is standard output: its bytes are kept for the caller to
//   write once every file is in place (StandardOutput).
//
// A run that fails leaves no partial file behind.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "host/picture/screen_picture.h"

class OutputFiles {
public:
    void Add(const std::string& path, std::string contents);
    // A picture in 16 colours, the VGA's unless given, written as a palette PNG.
    void AddPng(const std::string& path, int width, int height, std::vector<uint8_t> rgb,
                const std::array<uint32_t, 16>& palette = VgaPalette);
    // A file the run has read: Commit refuses to write over it under any name.
    void AddInput(const std::string& path);

    // Writes every file; false, with `error` naming the file and the fault,
    // when any cannot be written.
    bool Commit(std::string& error);

    // The bytes of the output named "-", once Commit has succeeded.
    const std::string& StandardOutput() const { return StandardOutput_; }

private:
    bool CommitFiles(std::string& error);

    struct Pending {
        std::string Path;
        std::string Contents;
        bool Png = false;
        int Width = 0;
        int Height = 0;
        std::vector<uint8_t> Rgb;
        std::array<uint32_t, 16> Palette{};
    };
    std::vector<Pending> Files_;
    std::vector<std::string> Inputs_;
    std::string StandardOutput_;
};
