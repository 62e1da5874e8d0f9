// The compiler in the web page makes no pictures: the PNG export needs
// libpng and zlib, which the WebAssembly build does not have. These take
// the place of the screen picture library's calls that the compiler's run
// makes for --png, and refuse it with a message; the page never asks for it.
#include "host/compiler/document_picture.h"
#include "host/picture/png_file.h"
#include "host/picture/screen_picture.h"

namespace {

const char* const NoPictures = ": PNG pictures are not made in the web page; nfo_compile --png makes them";

}  // namespace

const std::array<uint32_t, 16> VgaPalette = {};

std::string DefaultConsoleFontPath() { return "the console font"; }

bool LoadConsoleFont(const std::string& path, Font8x16&, std::string& error, std::vector<uint8_t>*) {
    error = path + NoPictures;
    return false;
}

std::vector<uint8_t> RenderDocument(const CellGrid&, const Font8x16&) { return {}; }

bool WritePalettePng(const std::string& path, int, int, const std::vector<uint8_t>&, const std::array<uint32_t, 16>&,
                     std::string& error) {
    error = path + NoPictures;
    return false;
}

bool EncodePalettePng(int, int, const std::vector<uint8_t>&, const std::array<uint32_t, 16>&, std::string&,
                      std::string& error) {
    error = NoPictures + 2;
    return false;
}
