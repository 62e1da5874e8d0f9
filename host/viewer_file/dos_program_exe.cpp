// dos_program_exe TEMPLATE OUT.EXE: makes a DOS program that carries
// nothing (no texts, no document) into an executable, with the header the
// viewer files have. Used by the build for its other DOS programs.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/viewer_file/viewer_exe.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dos_program_exe TEMPLATE OUT.EXE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "dos_program_exe: %s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> templ((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> exe;
    std::string fault;
    if (!MakeViewerExe(templ, EmptyCarriedData(), exe, fault, DocumentStorage::Plain)) {
        std::fprintf(stderr, "dos_program_exe: %s: %s\n", argv[1], fault.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "dos_program_exe: %s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
