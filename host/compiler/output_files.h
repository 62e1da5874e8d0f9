// The files one run of the compiler writes, written all or none: each is
// first written beside its final name, and only when all of them are
// complete are they renamed into place. A run that fails leaves no part of
// any of them, and files of those names from before untouched.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

class OutputFiles {
public:
    void Add(const std::string& path, std::string contents);
    // A picture in the VGA's 16 colours, written as a palette PNG.
    void AddPng(const std::string& path, int width, int height, std::vector<uint8_t> rgb);

    // Writes every file; false, with `error` naming the file and the fault,
    // when any cannot be written.
    bool Commit(std::string& error);

private:
    struct Pending {
        std::string Path;
        std::string Contents;
        bool Png = false;
        int Width = 0;
        int Height = 0;
        std::vector<uint8_t> Rgb;
    };
    std::vector<Pending> Files_;
};
