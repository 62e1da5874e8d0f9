/*
 * Checks how a file's format is told from its name, bytes and SAUCE record, and how a file is read
 * once the format is known. Two tables drive DetectFormat: one lists files with the format
 * expected, the other files it must refuse, with the offset and wording of the fault. The
 * remaining tests cover the note given when record and content disagree, the format names, and
 * ImportDocument with its notes and faults. Fault and note texts are compared word for word, so a
 * change of wording in the code has to be made here too.
 */
#include "host/compiler/document_format.h"

#include <gtest/gtest.h>

#include "host/compiler/art_fixtures.h"
#include "host/compiler/compiler_test_support.h"

namespace {

// Name becomes part of the test's name, so it must be unique in the table and hold only letters
// and digits.
struct DetectCase {
    const char* Name;
    std::string Path;
    std::string Bytes;
    DocumentFormat Format;
};

// GoogleTest prints a failing parameter with this operator; the name says more than a dump of the
// struct's bytes.
std::ostream& operator<<(std::ostream& out, const DetectCase& c) { return out << c.Name; }

class Detection : public testing::TestWithParam<DetectCase> {};

TEST_P(Detection, TellsTheFormatFromNameAndContent) {
    // Names are compared instead of enumerators so that a failure prints words. One side is made a
    // std::string because EXPECT_EQ on two char pointers would compare the addresses.
    EXPECT_EQ(FormatName(DetectFormat(GetParam().Path, GetParam().Bytes).Format), std::string(FormatName(GetParam().Format)));
}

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
        DetectCase{"OtherNameOtherwiseText", "dir.v1/doc", "words", DocumentFormat::PlainText},
        DetectCase{"PcbExtension", "a.PCB", "x", DocumentFormat::Pcboard},
        DetectCase{"AvtExtension", "a.avt", "x", DocumentFormat::Avatar},
        DetectCase{"IdfExtension", "a.idf", "x", DocumentFormat::IceDraw},
        DetectCase{"AdfExtension", "a.adf", "x", DocumentFormat::ArtWorx},
        DetectCase{"TndExtension", "a.tnd", "x", DocumentFormat::TundraDraw},
        DetectCase{"TundraContentWhateverTheName", "a.ans", "\x18TUNDRA24\x02x\x00\xFF\x00\x00", DocumentFormat::TundraDraw},
        DetectCase{"IceDrawContentWhateverTheName", "a.nfo", art_fixtures::IceDraw(80, 1, "ab"), DocumentFormat::IceDraw},
        DetectCase{"ArtWorxLayoutWhateverTheName", "a.bin", art_fixtures::ArtWorx(std::string(160, 'a')),
                   DocumentFormat::ArtWorx},
        DetectCase{"ArtWorxNeedsWholeRows", "a.bin", art_fixtures::ArtWorx(std::string(150, 'a')), DocumentFormat::Binary},
        DetectCase{"PcboardCodesInAText", "a.nfo", "@X0Fhello @X1Eworld", DocumentFormat::Pcboard},
        DetectCase{"PcboardCodesInAnsiArt", "a.ans", "\x1B[2J@X0Fhello @X1Eworld", DocumentFormat::Pcboard},
        DetectCase{"OnePcboardCodeIsNotEnough", "a.nfo", "mail @X0F", DocumentFormat::PlainText},
        DetectCase{"AvatarCodesInAText", "a.asc", "\x16\x01\x1Fhi\x16\x01\x0E!", DocumentFormat::Avatar},
        DetectCase{"ArrowsAreNoAvatar", "a.asc", "\x19 down \x19 down", DocumentFormat::PlainText},
        DetectCase{"SauceTypeBeforeTheExtension", "a.ans",
                   WithSauce("@", [] {
                       // The data is a lone "@", which holds no colour code, and .ans would mean
                       // ANSI art, so only the record's file type can lead to the expected answer.
                       SauceRecord r = AnsiSauce(80);
                       r.FileType = SaucePcboardFile;
                       return r;
                   }()),
                   DocumentFormat::Pcboard},
        DetectCase{"SauceBinaryText", "a.nfo",
                   WithSauce(std::string(160, 'x'), [] {
                       SauceRecord r = AnsiSauce(0);
                       r.DataType = static_cast<uint8_t>(SauceDataType::BinaryText);
                       // For BinaryText, SAUCE keeps half the row width in FileType, so 40 means
                       // 80 cells, and the 160 bytes are one row. That is why the record starts
                       // from a width of 0.
                       r.FileType = 40;
                       return r;
                   }()),
                   DocumentFormat::Binary},
        DetectCase{"TextStartingMzIsText", "a.nfo", "MZone presents: the best of the year, in colour", DocumentFormat::PlainText}),
    [](const testing::TestParamInfo<DetectCase>& info) { return info.param.Name; });

// The table's tests run under the suite name Table/Detection, so plain tests may use the name
// Detection beside them.
TEST(Detection, ContentWinsOverTheSauceTypeSayingSo) {
    const std::string file = WithSauce(art_fixtures::IceDraw(80, 1, "ab"), AnsiSauce(80));
    const FormatChoice choice = DetectFormat("a.ans", file);
    EXPECT_EQ(choice.Format, DocumentFormat::IceDraw);
    EXPECT_FALSE(choice.Refused.has_value());
    // The note gives the record's claim first and then what was done, so the user learns why the
    // record was passed over.
    EXPECT_EQ(choice.Note, "the SAUCE record gives DataType 1, FileType 1 (ANSI art), but the file is laid out as "
                           "iCE Draw: read as iCE Draw");
    // Here the record and the content agree on ANSI art, and there is nothing to note.
    EXPECT_EQ(DetectFormat("a.ans", WithSauce("\x1B[1mx", AnsiSauce(80))).Note, "");
}

// Offset is the byte the fault points at: 0 when the file as a whole is of a refused kind, the
// record's first byte when the SAUCE type is the reason, or the first byte that no text holds.
struct RefusalCase {
    const char* Name;
    std::string Bytes;
    size_t Offset;
    std::string What;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.Name; }

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameTheFormatOrTheByteNoTextHolds) {
    // The name is the same for each row and would mean plain text, so a refusal can come only from
    // the bytes or the record.
    const FormatChoice choice = DetectFormat("a.nfo", GetParam().Bytes);
    // This has to be an ASSERT: the lines below dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(choice.Refused.has_value()) << FormatName(choice.Format);
    EXPECT_EQ(choice.Refused->Offset, GetParam().Offset);
    EXPECT_EQ(choice.Refused->What, GetParam().What);
}

// Makes a record that gives no width, so that the two type fields are all it says about the
// format.
SauceRecord Typed(uint8_t dataType, uint8_t fileType) {
    SauceRecord record = AnsiSauce(0);
    record.DataType = dataType;
    record.FileType = fileType;
    return record;
}

// Builds 92 bytes: "MZ" and 26 zeros, the 28 bytes of the fixed header, then 64 bytes of filler.
// The two letters alone must not be enough, as the detection row for a text starting "MZone"
// shows.
std::string MzHeader() {
    std::string header = "MZ" + std::string(26, '\0');
    // A paragraph is 16 bytes, so the header claims 32 bytes, which the file is long enough to
    // hold.
    header[8] = 2;  // a header of 2 paragraphs
    return header + std::string(64, '\x90');
}

// Offsets for SAUCE rows count the data and the end-of-file byte: the ANSiMation data is 9 bytes,
// so its record starts at 10, and "text" puts it at 5. The lengths given for the Zip and Nul rows
// keep the zero bytes, at which a string made from a bare literal would end.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    testing::Values(
        RefusalCase{"Zip", std::string("PK\x03\x04\x14\x00", 6) + "art.ans", 0,
                    "the file is a ZIP archive, a format this tool does not read"},
        RefusalCase{"Executable", MzHeader(), 0, "the file is an executable (MZ header), a format this tool does not read"},
        RefusalCase{"Lha", "\x24\x12-lh5-rest", 0, "the file is an LHA archive, a format this tool does not read"},
        RefusalCase{"Ripscrip", "!|1K|*|W00|S0100\r\n", 0,
                    "the file is RIPscrip (RIP graphics), a format this tool does not read"},
        RefusalCase{"Petscii", "\x93\x05HELLO\x1CWORLD\r\x9ENEXT\r", 0,
                    "the file is PETSCII (Commodore text), a format this tool does not read"},
        RefusalCase{"Atascii", "HELLO\x9BWORLD\x9B\x9B", 0,
                    "the file is ATASCII (Atari 8-bit text), a format this tool does not read"},
        RefusalCase{"SauceAnsimation", WithSauce("\x1B[2Jframe", Typed(1, SauceAnsimationFile)), 10,
                    "the SAUCE record gives DataType 1, FileType 2, ANSiMation (ANSI animation), a format this tool "
                    "does not read"},
        RefusalCase{"SauceArchive", WithSauce("text", Typed(7, 1)), 5,
                    "the SAUCE record gives DataType 7, FileType 1, an archive (ARJ), a format this tool does not read"},
        RefusalCase{"SauceExecutable", WithSauce("text", Typed(8, 0)), 5,
                    "the SAUCE record gives DataType 8, FileType 0, an executable, a format this tool does not read"},
        RefusalCase{"Nul", std::string("text\0\0\0more", 11), 4,
                    "byte 00h (NUL), which no text holds: this is not a text document; --format=text reads it as "
                    "plain text all the same"},
        RefusalCase{"RunOfControlCodes", "ok \x01\x02\x03\x04\x05\x06\x07 junk", 3,
                    "a run of 6 control codes, which no text holds: this is not a text document; --format=text "
                    "reads it as plain text all the same"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.Name; });

TEST(Detection, AFewControlCodeSymbolsAndAnythingAfterTheEndOfFileByteAreText) {
    // The longest run here is five codes, 03h three times, then 10h and 11h, which still passes as
    // text; the refusal table holds a longer run that does not.
    EXPECT_FALSE(DetectFormat("a.nfo", "\x03 love \x03\x03\x03\x10\x11 \x1A\0\0\0\0").Refused.has_value());
    ImportedDocument document;
    ImportFault fault;
    // The same kind of NUL makes DetectFormat refuse a file, but ImportDocument takes the format
    // it is given and does not ask DetectFormat.
    EXPECT_TRUE(ImportDocument(std::string("te\0xt", 5), DocumentFormat::PlainText, document, fault))
        << "--format=text reads any bytes";
}

// The formats are listed by hand, so a new one is tested only once it is added here.
TEST(FormatNames, RoundTrip) {
    for (DocumentFormat format : {DocumentFormat::Source, DocumentFormat::PlainText, DocumentFormat::Ansi,
                                  DocumentFormat::Binary, DocumentFormat::XBin, DocumentFormat::Pcboard,
                                  DocumentFormat::Avatar, DocumentFormat::IceDraw, DocumentFormat::ArtWorx,
                                  DocumentFormat::TundraDraw}) {
        DocumentFormat named;
        ASSERT_TRUE(FormatFromName(FormatName(format), named));
        EXPECT_EQ(named, format);
    }
    DocumentFormat named;
    // "pcb" is a file extension, not a name that --format takes; the two sets must not be mixed
    // up.
    EXPECT_FALSE(FormatFromName("pcb", named));
}

TEST(ImportDocument, ReadsTheSauceRecordOfAnyFormatAndHonoursItsIceColourFlag) {
    for (DocumentFormat format : {DocumentFormat::PlainText, DocumentFormat::Ansi, DocumentFormat::Binary}) {
        SauceRecord record = AnsiSauce(80, SauceIceColours);
        // A BIN dump's record states its type and width in other fields than an ANSI file's, so
        // both are changed to suit the data.
        if (format == DocumentFormat::Binary) {
            record.DataType = static_cast<uint8_t>(SauceDataType::BinaryText);
            record.FileType = 40;
        }
        // 160 bytes of 9Fh are 80 cells, one row, with bit 7 set in each attribute, the bit whose
        // meaning the flag changes.
        const std::string data = format == DocumentFormat::Binary ? std::string(160, '\x9F') : "art";
        ImportedDocument document;
        ImportFault fault;
        ASSERT_TRUE(ImportDocument(WithSauce(data, record), format, document, fault))
            << FormatName(format) << ": " << fault.What;
        ASSERT_TRUE(document.Sauce.has_value()) << FormatName(format);
        EXPECT_EQ(document.Sauce->Author, "Author");
        EXPECT_TRUE(document.IceColours) << FormatName(format);
        // If the record's bytes were read as part of the drawing, the 160-byte dump would run on
        // past its first row.
        EXPECT_EQ(document.Cells.Rows(), 1) << FormatName(format) << ": the record is not drawn";
    }
}

TEST(ImportDocument, RefusesASauceWidthOtherThan80) {
    const std::string file = WithSauce("art", AnsiSauce(132));
    ImportedDocument document;
    ImportFault fault;
    ASSERT_FALSE(ImportDocument(file, DocumentFormat::Ansi, document, fault));
    // The fault points at the record, not at the drawing: "art" and the end-of-file byte come
    // first, so the offset is 4.
    EXPECT_EQ(fault.Offset, file.size() - 128);
    EXPECT_EQ(fault.What, "the SAUCE record gives a width of 132 cells; the viewer's rows are 80 cells wide");
}

TEST(ImportDocument, NotesWhatFollowsTheEndOfFileByte) {
    ImportedDocument document;
    ImportFault fault;
    ASSERT_TRUE(ImportDocument("shown\x1Ahidden", DocumentFormat::PlainText, document, fault));
    // The size is asserted before the note is read, since indexing an empty vector is undefined.
    ASSERT_EQ(document.Notes.size(), 1u);
    EXPECT_EQ(document.Notes[0],
              "the drawing ends at the end-of-file byte (1Ah) at byte 5; the 6 bytes after it are not drawn");
}

TEST(ImportDocument, ReadsTheDocumentSourceAtAnyHeightWithItsLineAndColumnInFaults) {
    ImportedDocument document;
    ImportFault fault;
    ASSERT_TRUE(ImportDocument("{1F}A\n{9E}B\n", DocumentFormat::Source, document, fault)) << fault.What;
    EXPECT_EQ(document.Cells.Rows(), 2);
    // The cell is in parentheses because the macro would otherwise take the comma inside the
    // braces as the end of an argument.
    EXPECT_EQ(document.Cells.At(1, 0), (Cell{'B', 0x9E})) << "bit 7 is for the image to judge";
    // Line and column count from 1: "ab" fills columns 1 and 2 of the second line, so the bad code
    // starts at 2:3. G is no hex digit.
    ASSERT_FALSE(ImportDocument("ok\nab{G0}", DocumentFormat::Source, document, fault));
    EXPECT_EQ(DescribeFault("doc.txt", fault),
              "doc.txt:2:3: malformed colour code: expected {BF} with two hex digits, or {{ for a brace");
}

}  // namespace
