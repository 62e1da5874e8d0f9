// Prints the size and memory figures of a DOS executable:
//   mz_figures TOLV_NFO.EXE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/mz/mz_info.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mz_figures FILE.EXE\n");
        // Status 2 means wrong usage; a file that cannot be opened or parsed gives 1.
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MzLayout layout;
    std::string error;
    // Nothing goes to standard output until the header is accepted, because LoadBytes is set only
    // on success and AllocatedBytes() depends on it.
    if (!ReadMzLayout(file, layout, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("file bytes          %u\n", layout.FileBytes);
    std::printf("header bytes        %u\n", layout.HeaderBytes);
    std::printf("load image bytes    %u\n", layout.LoadBytes);
    std::printf("extra paragraphs    %u (minimum) %u (maximum)\n", layout.MinimumParagraphs,
                layout.MaximumParagraphs);
    std::printf("memory from DOS     %u bytes (PSP included)\n", layout.AllocatedBytes());
    std::printf("stack room          %u bytes\n", layout.StackBytes());
    return 0;
}
