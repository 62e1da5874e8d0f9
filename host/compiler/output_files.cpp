#include "host/compiler/output_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "host/picture/screen_picture.h"

namespace {

std::string PartialName(const std::string& path) {
    return path + ".partial" + std::to_string(getpid());
}

bool WriteWhole(const std::string& path, const std::string& contents, std::string& error) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot be written: " + strerror(errno);
        return false;
    }
    const bool written = fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const int writeErrno = errno;
    const bool closed = fclose(file) == 0;
    if (!written || !closed) {
        error = path + ": cannot be written: " + strerror(!written ? writeErrno : errno);
        unlink(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

void OutputFiles::Add(const std::string& path, std::string contents) {
    Pending file;
    file.Path = path;
    file.Contents = std::move(contents);
    Files_.push_back(std::move(file));
}

void OutputFiles::AddPng(const std::string& path, int width, int height, std::vector<uint8_t> rgb) {
    Pending file;
    file.Path = path;
    file.Png = true;
    file.Width = width;
    file.Height = height;
    file.Rgb = std::move(rgb);
    Files_.push_back(std::move(file));
}

bool OutputFiles::Commit(std::string& error) {
    std::vector<std::string> partials;
    auto removePartials = [&]() {
        for (const std::string& partial : partials) unlink(partial.c_str());
    };
    for (const Pending& file : Files_) {
        const std::string partial = PartialName(file.Path);
        bool written = false;
        if (file.Png) {
            std::string pngError;
            written = WritePalettePng(partial, file.Width, file.Height, file.Rgb, VgaPalette, pngError);
            if (!written) error = file.Path + pngError.substr(partial.size());
        } else {
            written = WriteWhole(partial, file.Contents, error);
            if (!written) error = file.Path + error.substr(partial.size());
        }
        if (!written) {
            removePartials();
            return false;
        }
        partials.push_back(partial);
    }
    for (size_t i = 0; i < Files_.size(); ++i) {
        if (rename(partials[i].c_str(), Files_[i].Path.c_str()) != 0) {
            error = Files_[i].Path + ": cannot be put in place: " + strerror(errno);
            for (size_t k = i; k < partials.size(); ++k) unlink(partials[k].c_str());
            return false;
        }
    }
    return true;
}
