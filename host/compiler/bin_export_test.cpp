/*
 * Encodes grids of cells as BIN dumps and imports them again, expecting the cell bytes back
 * unchanged, and with them the SAUCE fields and the iCE colour flag. Byte images are laid into an
 * 80-column grid for the encoder, and the imported grid is turned back into bytes for the
 * comparison.
 */
#include "host/compiler/bin_export.h"

#include <gtest/gtest.h>

#include "host/compiler/compiler_test_support.h"
#include "host/compiler/document_format.h"
#include "host/compiler/document_source.h"
#include "host/compiler/viewer_image.h"

namespace {

// An image in which every character and attribute byte occurs, 1Ah last.
std::vector<uint8_t> EveryByteImage() {
    std::vector<uint8_t> image(20640);
    // Within 256 bytes, i * 7 alone would give the even offsets (characters) only even values and
    // the odd offsets (attributes) only odd ones. Adding i / 256 swaps the parity from block to
    // block: offset 0 holds 0, offset 256 holds 1.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + i / 256);
    image.back() = 0x1A;
    return image;
}

CellGrid Grid(const std::vector<uint8_t>& image) {
    CellGrid cells(80);
    for (size_t i = 0; i < image.size(); i += 2) {
        // A row is 160 bytes, so offset 162 lands in row 1, column 1. The image must have an even
        // size, or the attribute would be read past its end.
        cells.Set(static_cast<int>(i / 160), static_cast<int>(i % 160 / 2), Cell{image[i], image[i + 1]});
    }
    return cells;
}

TEST(BinExport, ReadBackGivesTheSame20640Bytes) {
    const std::vector<uint8_t> image = EveryByteImage();
    SauceRecord described = AnsiSauce(80);
    described.Comments = {"a comment that comes along"};
    const std::string bin = EncodeBinWithSauce(Grid(image), false, described);
    // Cells, the end-of-file byte, the comment block's 5-byte mark with one 64-byte line, and the
    // 128-byte record.
    ASSERT_EQ(bin.size(), 20640u + 1u + 5u + 64u + 128u);

    ImportedDocument document;
    ImportFault fault;
    ASSERT_TRUE(ImportDocument(bin, DetectFormat("export.bin", bin).Format, document, fault)) << fault.What;
    std::vector<uint8_t> again;
    std::vector<std::string> notes;
    std::string imageFault;
    // Keep matters: the image has attributes with bit 7 set, and they must come back as they were.
    ASSERT_TRUE(MakeViewerImage(document.Cells, document.IceColours, BlinkBit::Keep, again, notes, imageFault));
    EXPECT_EQ(again, image);
    ASSERT_TRUE(document.Sauce.has_value());
    EXPECT_EQ(document.Sauce->Title, "Title");
    EXPECT_EQ(document.Sauce->Author, "Author");
    EXPECT_EQ(document.Sauce->Group, "Group");
    EXPECT_EQ(document.Sauce->Comments, described.Comments);
    EXPECT_EQ(document.Sauce->Width(), 80);
    // The recorded size counts the cells alone, without the end-of-file byte or what follows it.
    EXPECT_EQ(document.Sauce->FileSize, 20640u);
    EXPECT_FALSE(document.IceColours);
}

TEST(BinExport, TheProjectsDocumentRoundTrips) {
    const std::string source = ReadFileBytes(PROJECT_DOCUMENT_PATH);
    CellGrid cells(80);
    SourceFault sourceFault;
    ASSERT_TRUE(ReadDocumentSource(source, cells, sourceFault)) << sourceFault.What;
    const std::vector<uint8_t> image = cells.Bytes();
    ASSERT_EQ(image.size(), 20640u);
    const std::string bin = EncodeBinWithSauce(Grid(image), false, std::nullopt);
    ImportedDocument document;
    ImportFault fault;
    ASSERT_TRUE(ImportDocument(bin, DocumentFormat::Binary, document, fault)) << fault.What;
    EXPECT_EQ(document.Cells.Bytes(), image);
}

TEST(BinExport, CarriesTheIceColourFlag) {
    // With no record passed in, the flag can only come from the argument.
    const std::string bin = EncodeBinWithSauce(Grid(EveryByteImage()), true, std::nullopt);
    ImportedDocument document;
    ImportFault fault;
    ASSERT_TRUE(ImportDocument(bin, DocumentFormat::Binary, document, fault)) << fault.What;
    EXPECT_TRUE(document.IceColours);
}

}  // namespace
