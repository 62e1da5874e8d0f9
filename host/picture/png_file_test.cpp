/*
 * Checks PNG writing and reading against real files in a test directory. Generated pictures go
 * through the writers and back through the reader, and must return pixel for pixel. Small files
 * made directly with libpng cover formats the writers do not produce. The failure tests compare
 * both the error text and the directory's contents, since a failed write must leave no stray file.
 */
#include "host/picture/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <string>
#include <utility>
#include <vector>

#include "host/picture/screen_picture.h"
#include "tests/support/test_directory.h"

namespace {

// Noise from a fixed seed, so two calls with the same size give the same bytes. It hardly
// compresses, which keeps the encoded files large enough for the tests that cut a file short or
// hit a size limit.
std::vector<uint8_t> NoisePicture(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    uint32_t state = 12345;
    for (uint8_t& byte : rgb) {
        state = state * 1103515245 + 12345;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
        // steps.
        byte = static_cast<uint8_t>(state >> 16);
    }
    return rgb;
}

TEST(Png, WrittenPictureReadsBackExactly) {
    TestDirectory dir;
    const std::string path = dir.File("noise.png");
    // The sides are odd and unequal, so swapped dimensions or a wrong row length would show.
    const std::vector<uint8_t> picture = NoisePicture(37, 23);
    std::string error;
    ASSERT_TRUE(WritePng(path, 37, 23, picture, error)) << error;
    // The temporary file must be gone, with just the final name left.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"noise.png"});

    int width = 0;
    int height = 0;
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadPng(path, width, height, read, error)) << error;
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 23);
    EXPECT_EQ(read, picture);
}

// Writes a 3x1 PNG of another colour type with libpng directly, as an
// emulator's capture would be: black, 204080h and white.
void WriteOtherPng(const std::string& path, int colorType, int depth) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 3, 1, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<uint8_t> row;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // The pixels use entries 1 to 3. Entry 0 has a colour of its own, so indices off by one
        // would give a visibly wrong result.
        png_color palette[4] = {{0x11, 0x11, 0x11}, {0, 0, 0}, {0x20, 0x40, 0x80}, {255, 255, 255}};
        png_set_PLTE(png, info, palette, 4);
        png_byte alpha[1] = {0};  // entry 0, unused, transparent
        png_set_tRNS(png, info, alpha, 1, nullptr);
        // At depth 2 the three indices fill the top six bits of one byte, and the last two are
        // padding: 01 10 11 00 is 0x6C.
        row = depth == 8 ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{0x6C};  // 01 10 11
    } else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        // Alpha runs 255, 128, 0 over the same three colours, so a reader that blended by alpha
        // instead of dropping it would change the last two pixels.
        row = {0, 0, 0, 255, 0x20, 0x40, 0x80, 128, 255, 255, 255, 0};
    } else {
        row = {0, 0x80, 255};  // grey
    }
    png_write_info(png, info);
    png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    ASSERT_EQ(fclose(file), 0);
}

struct OtherPng {
    const char* Name;
    int ColorType;
    int Depth;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const OtherPng& c, std::ostream* out) { *out << c.Name; }

class ReadOtherPng : public testing::TestWithParam<OtherPng> {};

TEST_P(ReadOtherPng, GivesRgbWithoutAlpha) {
    TestDirectory dir;
    const std::string path = dir.File("capture.png");
    WriteOtherPng(path, GetParam().ColorType, GetParam().Depth);
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::string error;
    ASSERT_TRUE(ReadPng(path, width, height, rgb, error)) << error;
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);
    // One expected result serves the three kinds, as they store the same pixels.
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 0, 0x20, 0x40, 0x80, 255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadOtherPng,
                         testing::Values(OtherPng{"Palette8", PNG_COLOR_TYPE_PALETTE, 8},
                                         OtherPng{"Palette2", PNG_COLOR_TYPE_PALETTE, 2},
                                         OtherPng{"Rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8}),
                         [](const testing::TestParamInfo<OtherPng>& info) {
                             // This becomes part of the test's name, so the names may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.Name);
                         });

TEST(ReadPng, RefusesWhatItCannotDecode) {
    TestDirectory dir;
    const std::string grey = dir.File("grey.png");
    WriteOtherPng(grey, PNG_COLOR_TYPE_GRAY, 8);
    const std::string text = dir.Write("text.png", "hello png");
    const std::string whole = dir.File("whole.png");
    std::string error;
    ASSERT_TRUE(WritePng(whole, 64, 64, NoisePicture(64, 64), error)) << error;
    const std::string bytes = ReadFileBytes(whole);
    // Half the file still has its signature and header whole, so it passes the early checks and
    // faults while the rows are decoded.
    const std::string cut = dir.Write("cut.png", bytes.substr(0, bytes.size() / 2));

    // Each file is paired with a piece of the message it should cause, one for each stage: colour
    // type, signature, pixel data and opening.
    const std::pair<std::string, std::string> cases[] = {
        {grey, "expected 8-bit RGB, RGBA or a palette"},
        {text, "not a PNG file"},
        {cut, "cannot read PNG"},
        {dir.File("absent.png"), "cannot open: No such file or directory"},
    };
    for (const auto& [path, complaint] : cases) {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
        error.clear();
        EXPECT_FALSE(ReadPng(path, width, height, rgb, error)) << path;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(complaint), std::string::npos) << error;
    }
}

TEST(WritePng, ReportsAMissingDirectoryAndLeavesNothing) {
    TestDirectory dir;
    const std::string path = dir.File("no such dir/picture.png");
    std::string error;
    // The open fails with ENOENT, not EEXIST, so no further temporary names are tried.
    EXPECT_FALSE(WritePng(path, 4, 4, NoisePicture(4, 4), error));
    EXPECT_EQ(error.rfind(path + ": cannot create ", 0), 0u) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_TRUE(dir.Names().empty());
}

TEST(WritePng, RefusesRgbOfTheWrongSize) {
    TestDirectory dir;
    const std::string path = dir.File("picture.png");
    std::string error;
    EXPECT_FALSE(WritePng(path, 4, 4, NoisePicture(4, 3), error));
    // 4 * 4 * 3 is 48 bytes, while the 4x3 noise supplies 4 * 3 * 3 = 36.
    EXPECT_EQ(error, path + ": a 4x4 RGB picture has 48 bytes, given 36");
    EXPECT_TRUE(dir.Names().empty());
}

// A write that fails part way (here: the process may not make files past
// 4 KiB) leaves the earlier picture of that name as it was and no
// temporary file beside it.
TEST(WritePng, FailingPartWayKeepsTheOldFile) {
    TestDirectory dir;
    const std::string path = dir.File("picture.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, 4, 4, NoisePicture(4, 4), error)) << error;
    const std::string before = ReadFileBytes(path);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // afterwards.
    small.rlim_cur = 4096;
    // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal ignored
    // the write fails with EFBIG instead, the "File too large" expected below.
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The raw picture is 640 * 400 * 3 = 768000 bytes of noise, far past 4096 even when
    // compressed.
    const bool written = WritePng(path, 640, 400, NoisePicture(640, 400), error);
    // Limit and signal are restored before the checks, so that later file writes are not affected.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(error.rfind(path + ": cannot write PNG: ", 0), 0u) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"picture.png"});
    EXPECT_EQ(ReadFileBytes(path), before);
}

// `width` x `height` pixels, each a colour of the palette picked by its place.
std::vector<uint8_t> PalettePicture(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Since 7 and 16 share no factor, 16 neighbouring pixels use all 16 entries: row 0
            // starts 0, 7, 14, 5.
            const uint32_t colour = VgaPalette[(x * 7 + y * 3) % 16];
            rgb.push_back(static_cast<uint8_t>(colour >> 16));
            rgb.push_back(static_cast<uint8_t>(colour >> 8));
            rgb.push_back(static_cast<uint8_t>(colour));
        }
    }
    return rgb;
}

TEST(PalettePng, ReadsBackAsTheSamePixels) {
    TestDirectory dir;
    // Width 640 fills its row bytes exactly, while width 3 leaves half of each row's last byte
    // unused.
    for (int width : {640, 3}) {
        const std::vector<uint8_t> rgb = PalettePicture(width, 21);
        std::string error;
        ASSERT_TRUE(WritePalettePng(dir.File("p.png"), width, 21, rgb, VgaPalette, error)) << error;
        int readWidth = 0;
        int readHeight = 0;
        std::vector<uint8_t> read;
        ASSERT_TRUE(ReadPng(dir.File("p.png"), readWidth, readHeight, read, error)) << error;
        EXPECT_EQ(readWidth, width);
        EXPECT_EQ(readHeight, 21);
        EXPECT_EQ(read, rgb) << "width " << width;
    }
}

TEST(PalettePng, RefusesAColourOutsideThePaletteAndLeavesNoFile) {
    TestDirectory dir;
    std::vector<uint8_t> rgb = PalettePicture(4, 4);
    // Changes the red byte of pixel 5, which is the second pixel of the second row in a picture 4
    // wide.
    rgb[5 * 3] = 0x12;
    std::string error;
    ASSERT_FALSE(WritePalettePng(dir.File("p.png"), 4, 4, rgb, VgaPalette, error));
    EXPECT_EQ(error, dir.File("p.png") + ": the picture has a colour that is not one of the 16");
    // Encoding fails before the file is opened, so nothing is created.
    EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
