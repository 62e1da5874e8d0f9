#include "host/compiler/output_files.h"

#include <gtest/gtest.h>

#include "host/compiler/compiler_test_support.h"
#include "host/picture/screen_picture.h"

namespace {

TEST(OutputFiles, WritesEveryFileWhole) {
    TestDirectory dir;
    OutputFiles outputs;
    outputs.Add(dir.File("a.txt"), "first");
    outputs.Add(dir.File("b.bin"), std::string("\0\1\2", 3));
    const uint32_t blue = VgaPalette[1];
    outputs.AddPng(dir.File("c.png"), 1, 1,
                   {static_cast<uint8_t>(blue >> 16), static_cast<uint8_t>(blue >> 8), static_cast<uint8_t>(blue)});
    std::string error;
    ASSERT_TRUE(outputs.Commit(error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "first");
    EXPECT_EQ(ReadFileBytes(dir.File("b.bin")), std::string("\0\1\2", 3));
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(dir.File("c.png"), width, height, rgb, error)) << error;
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0x00, 0x00, 0xAA}));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.txt", "b.bin", "c.png"}));
}

TEST(OutputFiles, OneThatCannotBeWrittenLeavesNoneAndOlderFilesAlone) {
    TestDirectory dir;
    dir.Write("a.txt", "older");
    OutputFiles outputs;
    outputs.Add(dir.File("a.txt"), "newer");
    outputs.AddPng(dir.File("c.png"), 1, 1, {1, 2, 3});  // not one of the 16 colours
    std::string error;
    ASSERT_FALSE(outputs.Commit(error));
    EXPECT_EQ(error, dir.File("c.png") + ": the picture has a colour that is not one of the 16");
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "older");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.txt"});
}

}  // namespace
