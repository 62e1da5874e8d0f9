/*
 * Writes patterned pictures as palette PNGs and reads them back to compare the pixels, and checks
 * that a picture with a foreign colour is refused without leaving a file.
 */
#include "document/compiler/palette_png.h"

#include <gtest/gtest.h>

#include "document/compiler/compiler_test_support.h"
#include "tools/screen_picture.h"

namespace {

// `width` x `height` pixels, each a colour of the palette picked by its place.
std::vector<uint8_t> Picture(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // As 7 and 16 share no factor, 16 neighbouring pixels of a row use all 16 indices; row
            // 1 starts 3, 10, 1.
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
    // An even and an odd width: 3 pixels leave half a byte unused at the end of each packed row.
    for (int width : {640, 3}) {
        const std::vector<uint8_t> rgb = Picture(width, 21);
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
    std::vector<uint8_t> rgb = Picture(4, 4);
    // Byte 15 is the red of pixel 5, the second pixel of the second row.
    rgb[5 * 3] = 0x12;
    std::string error;
    ASSERT_FALSE(WritePalettePng(dir.File("p.png"), 4, 4, rgb, VgaPalette, error));
    EXPECT_EQ(error, dir.File("p.png") + ": the picture has a colour that is not one of the 16");
    EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
