// The compiler in the web page makes no pictures: console fonts are read
// with zlib and PNG files written with libpng, neither of which the
// WebAssembly build has. These take the place of the picture library's
// calls that the compiler's run makes for --png, and refuse it with a
// message; the page never asks for it.
#include "host/picture/console_font.h"
#include "host/picture/png_file.h"

namespace {

const char* const NoPictures = "PNG pictures are not made in the web page; nfo_compile --png makes them";

}  // namespace

std::string DefaultConsoleFontPath() { return "the console font"; }

bool LoadConsoleFont(const std::string& path, Font8x16&, std::string& error, std::vector<uint8_t>*) {
    error = path + ": " + NoPictures;
    return false;
}

bool WritePalettePng(const std::string& path, int, int, const std::vector<uint8_t>&, const std::array<uint32_t, 16>&,
                     std::string& error) {
    error = path + ": " + NoPictures;
    return false;
}

bool EncodePalettePng(int, int, const std::vector<uint8_t>&, const std::array<uint32_t, 16>&, std::string&,
                      std::string& error) {
    error = NoPictures;
    return false;
}
