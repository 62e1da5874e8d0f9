/*
 * Tests the header reader on the built DOS program and on small byte vectors made to fail. The
 * first test reads the layout, compares the stack and memory figures with each other, then unpacks
 * the carried document and compares it with the separately built image. The second checks that a
 * refusal names its cause.
 */
#include "host/mz/mz_info.h"

#include <gtest/gtest.h>

#include "host/viewer_file/viewer_exe.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty vector, so the caller's next assertion fails rather
// than this function.
std::vector<uint8_t> ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The built executable: a tiny-model MZ file that asks DOS for exactly the
// memory it needs, carries the document image packed, starts on a stack
// at the top of that memory and keeps at least 1 KiB of its own.
TEST(DosExecutable, HeaderAndLayout) {
    std::vector<uint8_t> exe = ReadAll(DOS_EXE_PATH);
    MzLayout layout;
    std::string error;
    ASSERT_TRUE(ReadMzLayout(exe, layout, error)) << error;
    EXPECT_EQ(layout.Relocations, 0);
    EXPECT_EQ(layout.MinimumParagraphs, layout.MaximumParagraphs);
    EXPECT_EQ(layout.InitialCs, 0);
    EXPECT_EQ(layout.InitialSp % 2, 0);
    EXPECT_GE(layout.StackBytes(), 1024u);
    // SS counts paragraphs from the load segment, so both sides are measured from the start of the
    // load image and the PSP is left out.
    EXPECT_EQ(layout.InitialSs * 16u + layout.InitialSp,
              (layout.LoadBytes + 15) / 16 * 16 + layout.MinimumParagraphs * 16u)
        << "the start-up stack tops the allocation";
    EXPECT_GE(layout.InitialSs * 16u, layout.LoadBytes) << "above everything loaded";
    std::vector<uint8_t> image = ReadAll(DOCUMENT_BIN_PATH);
    ASSERT_EQ(image.size(), 20640u);
    CarriedData carried;
    ASSERT_TRUE(ReadViewerExe(exe, carried, error)) << error;
    EXPECT_EQ(carried.Document, image) << "the document image is carried, packed, and unpacks byte for byte";
    EXPECT_LT(exe.size(), image.size()) << "packed: the whole file is smaller than the document alone";
    // Stores the figures in the test report; they are not checked against limits here.
    RecordProperty("FileBytes", static_cast<int>(layout.FileBytes));
    RecordProperty("AllocatedBytes", static_cast<int>(layout.AllocatedBytes()));
    RecordProperty("StackBytes", static_cast<int>(layout.StackBytes()));
}

TEST(MzLayout, RefusesWhatIsNotAnExecutable) {
    MzLayout layout;
    std::string error;
    EXPECT_FALSE(ReadMzLayout(std::vector<uint8_t>(40, 0), layout, error));
    EXPECT_NE(error.find("MZ"), std::string::npos);
    // The header claims 2 pages with 16 bytes in the last, 1024 - 496 = 528 bytes, while the file
    // is padded to 48. The signature check therefore passes and the size comparison refuses it.
    std::vector<uint8_t> shortFile = {'M', 'Z', 0x10, 0, 2, 0};
    shortFile.resize(48);
    shortFile[8] = 3;
    EXPECT_FALSE(ReadMzLayout(shortFile, layout, error));
    EXPECT_NE(error.find("the file has 48"), std::string::npos) << error;
}

}  // namespace
