/*
 * Builds viewer files from a made-up template and patterned documents, then checks the MZ header
 * words, the place of each part, the memory asked for and what ReadViewerExe gives back. Template
 * and Carried supply the two inputs of MakeViewerExe; the tests vary the storage, the layout or
 * single bytes to reach its choices and refusals. No state is shared between the tests.
 */
#include "host/viewer_file/viewer_exe.h"

#include <gtest/gtest.h>

#include "host/viewer_file/cell_packer.h"
#include "platform/carried_block_layout.h"

namespace {

// A template of `imageBytes` bytes of image whose stack tops at
// `carriedStart`, uninitialised data ending at 180h, entry at 4.
std::vector<uint8_t> Template(uint16_t imageBytes = 64, uint16_t carriedStart = 0x200) {
    // The words go low byte first; four zeros fill the descriptor up to its 16 bytes.
    std::vector<uint8_t> templ = {'D', 'T', 'P', 'L', static_cast<uint8_t>(imageBytes), static_cast<uint8_t>(imageBytes >> 8),
                                  4, 0, static_cast<uint8_t>(carriedStart), static_cast<uint8_t>(carriedStart >> 8),
                                  0x80, 0x01, 0, 0, 0, 0};
    // The pattern repeats after 7 bytes, which does not divide 16, so an image copied one
    // paragraph off would not compare equal.
    for (uint16_t i = 0; i < imageBytes; ++i) templ.push_back(static_cast<uint8_t>(0x90 + i % 7));
    return templ;
}

// A row is 80 cells of two bytes, a character and a colour. EXPECT_TRUE is used because the ASSERT
// macros return without a value, which a function with a result cannot do.
CarriedData Carried(size_t rows, ViewerTexts texts = ProjectTexts()) {
    std::vector<uint8_t> document(rows * 160);
    for (size_t i = 0; i < document.size(); ++i) document[i] = static_cast<uint8_t>(i * 31);
    CarriedData carried;
    std::string fault;
    EXPECT_TRUE(MakeCarriedData(document, texts, false, carried, fault)) << fault;
    return carried;
}

// The header says what DOS must load and give: the load image whole, the
// memory up to the document's end in its place, the start-up stack on top.
TEST(ViewerExe, HeaderFileAndMemory) {
    const CarriedData carried = Carried(25);
    std::vector<uint8_t> exe;
    std::string fault;
    ASSERT_TRUE(MakeViewerExe(Template(), carried, exe, fault, DocumentStorage::Plain)) << fault;
    const size_t load = 64 + carried.Block.size() + 4000;
    ASSERT_EQ(exe.size(), 48 + load);
    // The moved end decides the top here: it lies 0x200 - 64 = 448 bytes above the load image,
    // more than the 256 the stack needs.
    const size_t top = 0x200 + carried.Block.size() + 4000;
    const uint16_t want[][2] = {{0x00, 0x5A4D},
                                {0x02, static_cast<uint16_t>(exe.size() % 512)},
                                {0x04, static_cast<uint16_t>((exe.size() + 511) / 512)},
                                {0x06, 0},
                                {0x08, 3},
                                {0x0A, static_cast<uint16_t>((top - load) / 16)},
                                {0x0C, static_cast<uint16_t>((top - load) / 16)},
                                {0x0E, static_cast<uint16_t>((top - 256) / 16)},
                                {0x10, 256},
                                {0x12, 0},
                                {0x14, 4},
                                {0x16, 0},
                                {0x18, 0x1C},
                                {0x1A, 0},
                                {0x1C, 64},
                                {0x1E, 0x180},
                                {0x20, 0x200}};
    for (const auto& [at, value] : want) EXPECT_EQ(WordAt(exe, at), value) << "header word " << std::hex << at;
    const std::vector<uint8_t> templ = Template();
    EXPECT_TRUE(std::equal(templ.begin() + 16, templ.end(), exe.begin() + 48));
    EXPECT_TRUE(std::equal(carried.Block.begin(), carried.Block.end(), exe.begin() + 48 + 64));
    EXPECT_TRUE(std::equal(carried.Document.begin(), carried.Document.end(), exe.end() - 4000));
}

// Where the loaded bytes reach higher than the moved ones, the start-up
// stack still lies above everything loaded.
TEST(ViewerExe, TheStartUpStackLiesAboveTheLoadedBytes) {
    std::vector<uint8_t> exe;
    std::string fault;
    // With an image of 0x180 bytes the moved document ends just 0x200 - 0x180 = 128 bytes above
    // the loaded one, less than the 256 bytes of stack, so the load size decides the top.
    ASSERT_TRUE(MakeViewerExe(Template(0x180, 0x200), Carried(25), exe, fault, DocumentStorage::Plain)) << fault;
    const size_t load = exe.size() - 48;
    EXPECT_EQ(WordAt(exe, 0x0E) * 16u, load);
    EXPECT_EQ((load + WordAt(exe, 0x0A) * 16u), load + 256);
}

TEST(ViewerExe, ReadsBackWhatItCarries) {
    // 409 rows are 65440 bytes, the most whole rows that stay below 65536.
    const CarriedData carried = Carried(409, ViewerTexts{"own", {"a", "b"}});
    std::vector<uint8_t> exe;
    std::string fault;
    ASSERT_TRUE(MakeViewerExe(Template(), carried, exe, fault, DocumentStorage::Packed)) << fault;
    CarriedData read;
    ASSERT_TRUE(ReadViewerExe(exe, read, fault)) << fault;
    EXPECT_EQ(read.Block, carried.Block);
    EXPECT_EQ(read.Document, carried.Document);
    // One byte less breaks the sum of the sizes that must equal the file's length.
    exe.pop_back();
    EXPECT_FALSE(ReadViewerExe(exe, read, fault));
    EXPECT_EQ(fault, "not a viewer file: the carried block and the document do not end the file");
    // 100 bytes are enough for a header, so it is the missing "Z" that is refused.
    EXPECT_FALSE(ReadViewerExe(std::vector<uint8_t>(100, 'M'), read, fault));
    EXPECT_EQ(fault, "not a viewer file: no MZ header of 48 bytes");
}

// Packed, the file stores the document as the packer writes it, padded
// to a paragraph, says so in the block, and reads back to the same carried
// data; the memory DOS gives is the same as for the document as it is.
TEST(ViewerExe, StoresTheDocumentPackedWhereThatIsSmaller) {
    const CarriedData carried = Carried(409, ViewerTexts{"own", {"a", "b"}});
    std::vector<uint8_t> plain, packed;
    std::string fault;
    ASSERT_TRUE(MakeViewerExe(Template(), carried, plain, fault, DocumentStorage::Plain)) << fault;
    ASSERT_TRUE(MakeViewerExe(Template(), carried, packed, fault, DocumentStorage::Packed)) << fault;
    const PackedCells cells = PackCells(carried.Document);
    // Were this not so, MakeViewerExe would store the document plain and the checks below would
    // not test packing.
    ASSERT_LT(cells.Bytes.size(), carried.Document.size());
    const size_t blockAt = 48 + 64;
    EXPECT_EQ(packed.size(), blockAt + carried.Block.size() + (cells.Bytes.size() + 15) / 16 * 16);
    EXPECT_EQ(packed[blockAt + CarriedFlagsAt], PackedDocumentFlag);
    EXPECT_EQ(WordAt(packed, blockAt + StoredDocumentBytesAt), cells.Bytes.size());
    EXPECT_EQ(WordAt(packed, blockAt + DocumentBytesAt), carried.Document.size());
    EXPECT_TRUE(std::equal(cells.Bytes.begin(), cells.Bytes.end(), packed.begin() + blockAt + carried.Block.size()));
    // Loaded bytes plus extra paragraphs give the whole memory. A smaller load image asks for more
    // extra, as the top follows the unpacked size in the block.
    const size_t plainMemory = plain.size() - 48 + WordAt(plain, 0x0A) * 16u;
    EXPECT_EQ(packed.size() - 48 + WordAt(packed, 0x0A) * 16u, plainMemory);
    CarriedData read;
    ASSERT_TRUE(ReadViewerExe(packed, read, fault)) << fault;
    EXPECT_EQ(read.Block, carried.Block);
    EXPECT_EQ(read.Document, carried.Document);
}

// A document that packs to more than it is stays as it is.
TEST(ViewerExe, KeepsADocumentThatDoesNotPackAsItIs) {
    CarriedData carried = Carried(25);
    // No two cells are alike: the character repeats after 256 cells, but then the colour is one
    // higher. Cell 0 is 0, 0 and cell 256 is 0, 1, as 256 * 7 is 0 in a byte and 512 / 512 adds 1.
    // The size stays, so the block still describes the document.
    for (size_t i = 0; i < carried.Document.size(); i += 2) {
        carried.Document[i] = static_cast<uint8_t>(i / 2);
        carried.Document[i + 1] = static_cast<uint8_t>(i / 2 * 7 + i / 512);
    }
    std::vector<uint8_t> plain, packed;
    std::string fault;
    ASSERT_TRUE(MakeViewerExe(Template(), carried, plain, fault, DocumentStorage::Plain)) << fault;
    ASSERT_TRUE(MakeViewerExe(Template(), carried, packed, fault, DocumentStorage::Packed)) << fault;
    ASSERT_GE(PackCells(carried.Document).Bytes.size(), carried.Document.size());
    EXPECT_EQ(packed, plain);
}

TEST(ViewerExe, RefusesAPackedDocumentThatDoesNotUnpack) {
    std::vector<uint8_t> exe;
    std::string fault;
    ASSERT_TRUE(MakeViewerExe(Template(), Carried(409), exe, fault, DocumentStorage::Packed)) << fault;
    const size_t blockAt = 48 + 64;
    // The block's length leads to the first stored byte. The sizes stay as they were, so the
    // refusal comes from the unpacking.
    exe[blockAt + WordAt(exe, blockAt + CarriedBytesAt)] ^= 0x80;  // the first token's kind
    CarriedData read;
    EXPECT_FALSE(ReadViewerExe(exe, read, fault));
    EXPECT_EQ(fault, "not a viewer file: its packed document does not unpack to the 65440 bytes its carried block gives");
}

TEST(ViewerExe, RefusesATemplateThatIsNotOne) {
    std::vector<uint8_t> exe;
    std::string fault;
    std::vector<uint8_t> templ = Template();
    templ[0] = 'X';
    EXPECT_FALSE(MakeViewerExe(templ, Carried(25), exe, fault, DocumentStorage::Packed));
    EXPECT_EQ(fault, "the viewer template has no \"DTPL\" descriptor");
    templ = Template();
    // 79 bytes leave 63 for the image where the descriptor says 64.
    templ.pop_back();
    EXPECT_FALSE(MakeViewerExe(templ, Carried(25), exe, fault, DocumentStorage::Packed));
    EXPECT_EQ(fault, "the viewer template's descriptor does not match its 79 bytes");
    // Both refusals come before exe is written.
    EXPECT_TRUE(exe.empty());
}

// The texts are read in the program's own segment: they must fit beside it.
TEST(ViewerExe, RefusesTextsThatDoNotFitTheProgramsSegment) {
    std::vector<uint8_t> exe;
    std::string fault;
    // 20 lines of 60 + 160 = 220 bytes make 4400 bytes of text, over the 0x10000 - 0xF000 = 4096
    // that are left.
    const ViewerTexts texts{"", std::vector<std::string>(20, std::string(60, 'x') + std::string(40 * 4, '@'))};
    EXPECT_FALSE(MakeViewerExe(Template(64, 0xF000), Carried(25, texts), exe, fault, DocumentStorage::Packed));
    EXPECT_EQ(fault.find("the texts take "), 0u) << fault;
    EXPECT_NE(fault.find("the program's segment has room for 4096"), std::string::npos) << fault;
}

}  // namespace
