// The build's own viewer file: what it must hold, and that it carries what
// the loader (host/loader/) gives the host tests.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "document/cell_unpacker.h"
#include "host/viewer_file/viewer_exe.h"
#include "host/loader/program_loader.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file carries what the host tests run: the same block, the same document.
TEST(BuiltViewer, CarriesWhatTheSimulatedPcLoads) {
    CarriedData carried;
    std::string fault;
    ASSERT_TRUE(ReadViewerExe(ReadAll(DOS_EXE_PATH), carried, fault)) << fault;
    if (!BUILT_FOR_PROJECT_DOCUMENT) GTEST_SKIP() << "the build carries another document";
    const CarriedData loaded = BuiltCarriedData();
    EXPECT_EQ(carried.Block, loaded.Block);
    EXPECT_EQ(carried.Document, loaded.Document);
}

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string Text(const std::vector<uint8_t>& bytes, size_t& at) {
    const std::string text(bytes.begin() + static_cast<long>(at) + 1,
                           bytes.begin() + static_cast<long>(at) + 1 + bytes[at]);
    at += 1 + bytes[at];
    return text;
}

// What the build's TOLV_NFO.EXE must hold, read from its bytes as DOS and
// the start-up code read them: an MZ header that asks for exactly the
// memory the layout needs, the carried block after the image, the project's
// document stored packed behind it, and nothing after that.
TEST(BuiltViewer, HoldsTheProjectsViewerAsDosLoadsIt) {
    if (!BUILT_FOR_PROJECT_DOCUMENT) GTEST_SKIP() << "the build carries another document";
    const std::vector<uint8_t> exe = ReadAll(DOS_EXE_PATH);
    ASSERT_GT(exe.size(), 48u);
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');
    const size_t pages = Word(exe, 0x04), lastPage = Word(exe, 0x02);
    EXPECT_EQ(exe.size(), (pages - 1) * 512 + (lastPage == 0 ? 512 : lastPage)) << "the header's file size";
    EXPECT_EQ(Word(exe, 0x06), 0) << "relocations";
    EXPECT_EQ(Word(exe, 0x08), 3) << "header paragraphs";
    EXPECT_EQ(Word(exe, 0x0A), Word(exe, 0x0C)) << "minimum and maximum allocation";

    // The block follows the template's image; the document, padded to a
    // paragraph, follows the block and ends the file.
    const size_t image = Word(exe, 0x1C);
    const size_t block = 48 + image;
    ASSERT_LT(block + 8, exe.size());
    const size_t blockBytes = Word(exe, block), documentBytes = Word(exe, block + 2);
    const size_t storedBytes = Word(exe, block + 4);
    EXPECT_EQ(blockBytes % 16, 0u);
    EXPECT_EQ(documentBytes, 129u * 160);
    EXPECT_LT(storedBytes, documentBytes) << "the tool stores the document packed";
    EXPECT_EQ(exe[block + 6], 0x02) << "flags: packed, no 16 background colours";
    EXPECT_EQ(exe[block + 7], 9) << "the cursor row after the closing screen";
    ASSERT_EQ(exe.size(), block + blockBytes + (storedBytes + 15) / 16 * 16);

    // Memory: the program up to its stack top, the block and the document
    // unpacked in its place; the start-up stack (SS:SP) at the very top.
    const size_t memory = exe.size() - 48 + Word(exe, 0x0A) * 16u;
    EXPECT_EQ(memory, Word(exe, 0x20) + blockBytes + documentBytes);
    EXPECT_EQ(Word(exe, 0x0E) * 16u + Word(exe, 0x10), memory);
    EXPECT_LT(Word(exe, 0x14), image) << "the entry point lies in the image";

    // The texts, as the project's viewer has always drawn them.
    size_t at = block + 8;
    EXPECT_EQ(Text(exe, at), "@X08\xDA" + std::string(77, '\xC4') + "\xBF");
    EXPECT_EQ(Text(exe, at).find("@X08\xC0\xC4(@X07tolvanmere-sounds nfo viewer v@X0F1@X07.@X0F1@X08)"), 0u);
    // (The switch hint on row 7 is the program's, with the name DOS started
    // it as.)
    ASSERT_EQ(exe[at++], 4) << "closing lines";
    const std::pair<uint8_t, std::string> closing[] = {
        {1, "@X07tolvanmere-sounds nfo reader"},
        {3, "@X08code@X07: @X03qim@X07"},
        {4, "@X08gfx@X07 : @X03marrowfen"},
        {5, "@X08text@X07: @X03plimb@X07 @X0B/@X07 @X03kestrelmoss"}};
    for (const auto& [row, text] : closing) {
        EXPECT_EQ(exe[at++], row) << text;
        EXPECT_EQ(Text(exe, at), text);
    }
    ASSERT_LE(at, block + blockBytes);
    for (; at < block + blockBytes; ++at) EXPECT_EQ(exe[at], 0) << "padding at " << at;

    // The document unpacks, as the start-up code unpacks it, to the image
    // the compiler made of the project's document source.
    std::vector<uint8_t> unpacked(documentBytes);
    const uint8_t* stored = exe.data() + block + blockBytes;
    ASSERT_TRUE(UnpackCells(unpacked.data(), unpacked.data() + unpacked.size(), stored, stored + storedBytes));
    EXPECT_TRUE(unpacked == ReadAll(DOCUMENT_BIN_PATH));
}

}  // namespace
