/*
 * Exercises format detection and import from bytes held in memory. A table of paths and contents
 * drives the detection test, one named case per rule or clash of rules. The import tests build
 * SAUCE records with the shared fixtures and check the cells, the notes, and the place and wording
 * of faults.
 */
#include "host/compiler/document_format.h"

#include <gtest/gtest.h>

#include "host/compiler/compiler_test_support.h"

namespace {

// One file to detect: its path, its bytes and the format expected. Name also becomes the test's
// name, so it must be unique in the table and hold only letters, digits or underscores.
struct DetectCase {
    const char* Name;
    std::string Path;
    std::string Bytes;
    DocumentFormat Format;
};

// Lets GoogleTest print a case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const DetectCase& c) { return out << c.Name; }

class Detection : public testing::TestWithParam<DetectCase> {};

TEST_P(Detection, TellsTheFormatFromNameAndContent) {
    // Compares names so that a failure shows words; one side is a std::string so that the text is
    // compared, not the pointers.
    EXPECT_EQ(FormatName(DetectFormat(GetParam().Path, GetParam().Bytes)), std::string(FormatName(GetParam().Format)));
}

// Several cases differ in one respect only: the .txt files show in turn what colour codes, bytes
// that are not UTF-8 and an escape character do to the choice.
INSTANTIATE_TEST_SUITE_P(
    Table, Detection,
    testing::Values(
        DetectCase{"AnsExtension", "art/GROUP.ANS", "plain", DocumentFormat::Ansi},
        DetectCase{"BinExtension", "dump.bin", "{07}x", DocumentFormat::Binary},
        DetectCase{"XbExtension", "a.xb", "", DocumentFormat::XBin},
        DetectCase{"XBinContentWhateverTheName", "a.txt", "XBIN\x1A\x50", DocumentFormat::XBin},
        DetectCase{"NfoIsText", "release.nfo", "{07} looks like a code", DocumentFormat::PlainText},
        DetectCase{"DizIsText", "FILE_ID.DIZ", "x", DocumentFormat::PlainText},
        DetectCase{"AscIsText", "logo.asc", "x", DocumentFormat::PlainText},
        DetectCase{"TxtWithCodesIsSource", "doc.txt", "{0F}\xE2\x96\x88 title\n", DocumentFormat::Source},
        DetectCase{"TxtWithoutCodesIsText", "doc.txt", "just words\n", DocumentFormat::PlainText},
        DetectCase{"TxtInCodePage437IsText", "doc.txt", "{0F}\xDB\xDB not UTF-8\n", DocumentFormat::PlainText},
        DetectCase{"TxtWithEscapesIsText", "doc.txt", "{0F}\x1B[0m", DocumentFormat::PlainText},
        DetectCase{"OtherNameWithEscapesIsAnsi", "README", "\x1B[1mx", DocumentFormat::Ansi},
        DetectCase{"OtherNameWithCodesIsSource", "doc", "{1F}x", DocumentFormat::Source},
        DetectCase{"OtherNameOtherwiseText", "dir.v1/doc", "words", DocumentFormat::PlainText}),
    [](const testing::TestParamInfo<DetectCase>& info) { return info.param.Name; });

TEST(FormatNames, RoundTrip) {
    for (DocumentFormat format : {DocumentFormat::Source, DocumentFormat::PlainText, DocumentFormat::Ansi,
                                  DocumentFormat::Binary, DocumentFormat::XBin}) {
        DocumentFormat named;
        ASSERT_TRUE(FormatFromName(FormatName(format), named));
        EXPECT_EQ(named, format);
    }
    DocumentFormat named;
    EXPECT_FALSE(FormatFromName("pcboard", named));
}

TEST(ImportDocument, ReadsTheSauceRecordOfAnyFormatAndHonoursItsIceColourFlag) {
    for (DocumentFormat format : {DocumentFormat::PlainText, DocumentFormat::Ansi, DocumentFormat::Binary}) {
        SauceRecord record = AnsiSauce(80, SauceIceColours);
        if (format == DocumentFormat::Binary) {
            record.DataType = static_cast<uint8_t>(SauceDataType::BinaryText);
            // In a BinaryText record the file type carries half the width, so 40 means 80 cells.
            record.FileType = 40;
        }
        // 160 bytes are 80 cells of a character and an attribute, exactly one row; in the
        // attribute 9Fh bit 7 is set.
        const std::string data = format == DocumentFormat::Binary ? std::string(160, '\x9F') : "art";
        ImportedDocument document;
        ImportFault fault;
        ASSERT_TRUE(ImportDocument(WithSauce(data, record), format, document, fault))
            << FormatName(format) << ": " << fault.What;
        ASSERT_TRUE(document.Sauce.has_value()) << FormatName(format);
        EXPECT_EQ(document.Sauce->Author, "Author");
        EXPECT_TRUE(document.IceColours) << FormatName(format);
        // A record read as drawing would add cells and, for the dump, more rows.
        EXPECT_EQ(document.Cells.Rows(), 1) << FormatName(format) << ": the record is not drawn";
    }
}

TEST(ImportDocument, RefusesASauceWidthOtherThan80) {
    const std::string file = WithSauce("art", AnsiSauce(132));
    ImportedDocument document;
    ImportFault fault;
    ASSERT_FALSE(ImportDocument(file, DocumentFormat::Ansi, document, fault));
    // The record is 128 bytes long and ends the file, so the fault points to its first byte.
    EXPECT_EQ(fault.Offset, file.size() - 128);
    EXPECT_EQ(fault.What, "the SAUCE record gives a width of 132 cells; the viewer's rows are 80 cells wide");
}

TEST(ImportDocument, NotesWhatFollowsTheEndOfFileByte) {
    ImportedDocument document;
    ImportFault fault;
    // The hex escape stops at 'h', which is not a hex digit, so the byte is 1Ah and "hidden" stays
    // whole.
    ASSERT_TRUE(ImportDocument("shown\x1Ahidden", DocumentFormat::PlainText, document, fault));
    ASSERT_EQ(document.Notes.size(), 1u);
    EXPECT_EQ(document.Notes[0],
              "the drawing ends at the end-of-file byte (1Ah) at byte 5; the 6 bytes after it are not drawn");
}

TEST(ImportDocument, ReadsTheDocumentSourceAtAnyHeightWithItsLineAndColumnInFaults) {
    ImportedDocument document;
    ImportFault fault;
    ASSERT_TRUE(ImportDocument("{1F}A\n{9E}B\n", DocumentFormat::Source, document, fault)) << fault.What;
    // The line end after B does not open a third row.
    EXPECT_EQ(document.Cells.Rows(), 2);
    EXPECT_EQ(document.Cells.At(1, 0), (Cell{'B', 0x9E})) << "bit 7 is for the image to judge";
    // G is not a hex digit. The brace follows "ab" on the second line, and both numbers count from
    // one, hence 2:3 below.
    ASSERT_FALSE(ImportDocument("ok\nab{G0}", DocumentFormat::Source, document, fault));
    EXPECT_EQ(DescribeFault("doc.txt", fault),
              "doc.txt:2:3: malformed colour code: expected {BF} with two hex digits, or {{ for a brace");
}

}  // namespace
