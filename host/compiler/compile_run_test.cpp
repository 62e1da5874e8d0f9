/*
 * Runs the document compiler end to end on small documents, in most tests written into a temporary
 * directory, and checks the status, the report or fault text and the bytes of the outputs. RunTool
 * turns a command line into options and calls RunCompiler in this process; the last test starts
 * the built tool through the shell instead. Outputs are read back from disk, and viewer files are
 * unpacked with ReadViewerExe, so both the making and the writing are covered. Expected offsets
 * rest on two bytes a cell, character then attribute: a row of 80 cells takes 160 bytes and a page
 * of 25 rows 4000. Where a test ends with dir.Names(), that listing shows that a run left nothing
 * beyond what it should.
 */
#include "host/compiler/compile_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/compiler/art_fixtures.h"
#include "host/compiler/compiler_test_support.h"
#include "host/compiler/document_source.h"
#include "host/picture/png_file.h"
#include "host/viewer_file/viewer_exe.h"
#include "platform/carried_block_layout.h"

namespace {

// The compiler run on `arguments` (the program's name left out).
CompileResult RunTool(const std::vector<std::string>& arguments) {
    // The parser takes its arguments as main does, so a program name must hold place 0. The other
    // pointers are borrowed from `arguments`, which must stay unchanged until the parser has
    // returned.
    std::vector<const char*> argv{"nfo_compile"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    CompileOptions options;
    std::string error;
    // ADD_FAILURE is used because the ASSERT macros need a function that returns void. Status 2
    // keeps a command line that does not parse apart from status 1, which the tests of refused
    // documents expect.
    if (!ParseCompileOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
        ADD_FAILURE() << error;
        CompileResult refused;
        refused.Status = 2;
        refused.Faults = error;
        return refused;
    }
    return RunCompiler(options);
}

// A std::string rather than a literal, so that + can join it to the literals around it.
const std::string Esc = "\x1B[";

// The expected image comes from ReadDocumentSource itself, so this holds RunCompiler to passing
// the source's cells on unchanged, and the C++ and binary outputs to carrying the same bytes.
TEST(CompileRun, TheProjectsDocumentMakesTheSameImageAsBefore) {
    TestDirectory dir;
    const CompileResult result = RunTool({PROJECT_DOCUMENT_PATH, dir.File("image.cpp"), dir.File("image.bin")});
    ASSERT_EQ(result.Status, 0) << result.Faults;
    CellGrid cells(80);
    SourceFault fault;
    ASSERT_TRUE(ReadDocumentSource(ReadFileBytes(PROJECT_DOCUMENT_PATH), cells, fault)) << fault.What;
    const std::vector<uint8_t> image = cells.Bytes();
    // 129 rows of 80 cells at 2 bytes each: 129 x 160 = 20640. A change to the project's document
    // that adds or removes rows must change this number and the report below.
    ASSERT_EQ(image.size(), 20640u);
    EXPECT_EQ(ReadFileBytes(dir.File("image.bin")), std::string(image.begin(), image.end()));
    EXPECT_EQ(ReadFileBytes(dir.File("image.cpp")), ImageDefinition(image));
    EXPECT_NE(result.Report.find("document source, 80 x 129 cells"), std::string::npos) << result.Report;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"image.bin", "image.cpp"}));
}

// The title is stored in code page 437 but reported in UTF-8, so the expected text has the letters
// themselves. The report counts the one row drawn; the padding to a page comes after it, in a line
// of its own.
TEST(CompileRun, PrintsTheSauceRecordAndThePadding) {
    TestDirectory dir;
    SauceRecord record = AnsiSauce(80);
    record.Title = "Sm\x94rg\x86sbord";  // code page 437 ö and å
    // Bold (8) and yellow (6) make foreground Eh, and 44 makes background 1, so both letters get
    // attribute 1Eh. The reset before the line end is why nothing after them is coloured.
    const std::string art = dir.Write("art.ans", WithSauce(Esc + "1;33;44mHi" + Esc + "0m\r\n", record));
    const CompileResult result = RunTool({art, dir.File("image.cpp"), dir.File("image.bin")});
    ASSERT_EQ(result.Status, 0) << result.Faults;
    EXPECT_EQ(result.Report, art + ": ANSI art, 80 x 1 cells\n"
                                   "  SAUCE: title \"Smörgåsbord\", author \"Author\", group \"Group\"\n" +
                                   art + ": padded from 1 to 25 rows, one page, with blank rows in attribute 07h\n");
    const std::string image = ReadFileBytes(dir.File("image.bin"));
    ASSERT_EQ(image.size(), 4000u);
    // The third cell was never drawn on, so it is a blank in 07h, not in the colour of the text
    // before it.
    EXPECT_EQ(image.substr(0, 6), "H\x1E" "i\x1E \x07");
}

// A document source shorter than a page is padded to one, said in one line.
TEST(CompileRun, PadsAShorterSourceAndSaysSo) {
    TestDirectory dir;
    std::string source = "{1E}top\n";
    // With the top row this makes 20 rows, five short of a page.
    for (int row = 2; row <= 20; ++row) source += "row\n";
    const std::string path = dir.Write("short.txt", source);
    const CompileResult result = RunTool({path, dir.File("image.cpp"), dir.File("image.bin")});
    ASSERT_EQ(result.Status, 0) << result.Faults;
    EXPECT_EQ(result.Report, path + ": document source, 80 x 20 cells\n" + path +
                                 ": padded from 20 to 25 rows, one page, with blank rows in attribute 07h\n");
    const std::string image = ReadFileBytes(dir.File("image.bin"));
    ASSERT_EQ(image.size(), 4000u);
    EXPECT_EQ(image.substr(0, 4), "t\x1E" "o\x1E");
    // Byte 19 x 160 = 3040 starts row 20, the last row of the source. Its 1Eh was set only once,
    // in row 1.
    EXPECT_EQ(image.substr(19 * 160, 2), "r\x1E") << "the attribute carries over the rows";
    std::string blankRow;
    for (int column = 0; column < 80; ++column) blankRow += " \x07";
    // Byte 24 x 160 = 3840 starts row 25. The comparison runs to the end of the image, and it
    // shows that the padding does not take over the 1Eh still in force when the source ends.
    EXPECT_EQ(image.substr(24 * 160), blankRow) << "row 25 blank in 07h";
}

// A viewer file stores the document packed unless --unpacked says
// otherwise; both carry the same document and texts.
TEST(CompileRun, TheViewerFileCarriesTheDocumentPackedUnlessToldOtherwise) {
    TestDirectory dir;
    ASSERT_EQ(RunTool({"--exe=" + dir.File("packed.exe"), PROJECT_DOCUMENT_PATH}).Status, 0);
    ASSERT_EQ(RunTool({"--exe=" + dir.File("plain.exe"), "--unpacked", PROJECT_DOCUMENT_PATH}).Status, 0);
    const std::string packed = ReadFileBytes(dir.File("packed.exe")), plain = ReadFileBytes(dir.File("plain.exe"));
    // Packing must save more than 15000 bytes on a document of 20640. The margin makes the test
    // fail if packing is silently skipped or becomes much weaker, while small changes in the
    // packer's result still pass.
    EXPECT_LT(packed.size() + 15000, plain.size());
    CarriedData fromPacked, fromPlain;
    std::string fault;
    ASSERT_TRUE(ReadViewerExe(std::vector<uint8_t>(packed.begin(), packed.end()), fromPacked, fault)) << fault;
    ASSERT_TRUE(ReadViewerExe(std::vector<uint8_t>(plain.begin(), plain.end()), fromPlain, fault)) << fault;
    // The comparison is made after reading back, since the stored bytes differ by design and only
    // the unpacked block and document must agree.
    EXPECT_EQ(fromPacked.Block, fromPlain.Block);
    EXPECT_EQ(fromPacked.Document, fromPlain.Document);
    EXPECT_EQ(fromPlain.Document.size(), 20640u);
}

// 140 rows are more than a page and no multiple of one, so an export that padded or cut to pages
// would show in every size checked here.
TEST(CompileRun, ExportsBinPictureAndTerminalTextOfAnyHeight) {
    TestDirectory dir;
    std::string text;
    for (int row = 1; row <= 140; ++row) text += "row " + std::to_string(row) + "\r\n";
    const std::string nfo = dir.Write("long.nfo", text);
    const CompileResult result = RunTool({"--bin=" + dir.File("out.bin"), "--png=" + dir.File("out.png"),
                                      "--terminal=" + dir.File("out.txt"), nfo});
    ASSERT_EQ(result.Status, 0) << result.Faults;

    const std::string bin = ReadFileBytes(dir.File("out.bin"));
    // After the 140 rows of cells come one end-of-file byte and a SAUCE record of 128 bytes.
    EXPECT_EQ(bin.size(), 140u * 160 + 1 + 128);
    // Byte 139 x 160 starts the last row, so a document cut short or shifted fails here even if
    // the size is right.
    EXPECT_EQ(bin.substr(139 * 160, 8), "r\x07o\x07w\x07 \x07");
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("out.png"), width, height, rgb, error)) << error;
    // Each cell is drawn 8 dots wide and 16 scan lines high: 80 x 8 = 640 and 140 x 16 = 2240.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 140 * 16);
    const std::string terminal = ReadFileBytes(dir.File("out.txt"));
    // Attribute 07h is written as 24-bit colour, grey 170 on black. The escape sequence is 32
    // bytes long, which with "row" makes the 35 compared.
    EXPECT_EQ(terminal.substr(0, 35), "\x1B[0;38;2;170;170;170;48;2;0;0;0mrow");
    // One newline for each row: the last row has its own too, and nothing is added after it.
    EXPECT_EQ(std::count(terminal.begin(), terminal.end(), '\n'), 140);
}

// The same bytes are read twice. Left to itself the tool takes this .txt file as text, and the
// escape byte 1Bh becomes a character in the first cell; with --format=ansi the sequence is
// obeyed, and the first cell is "r" in red, attribute 04h.
TEST(CompileRun, FormatCanBeForced) {
    TestDirectory dir;
    const std::string path = dir.Write("colour.txt", Esc + "31mred");
    const CompileResult asText = RunTool({path, "--bin=" + dir.File("text.bin")});
    const CompileResult asAnsi = RunTool({"--format=ansi", path, "--bin=" + dir.File("ansi.bin")});
    ASSERT_EQ(asText.Status, 0) << asText.Faults;
    ASSERT_EQ(asAnsi.Status, 0) << asAnsi.Faults;
    EXPECT_EQ(ReadFileBytes(dir.File("text.bin")).substr(0, 2), "\x1B\x07");
    EXPECT_EQ(ReadFileBytes(dir.File("ansi.bin")).substr(0, 2), "r\x04");
}

// The sequence starts at byte 2, after "ok", and the fault names that byte rather than the end of
// the file. The older image.cpp must keep its contents, so no output may be opened for writing
// before the document has been read without fault.
TEST(CompileRun, AFaultWritesNothingAndLeavesOlderFilesAlone) {
    TestDirectory dir;
    const std::string bad = dir.Write("bad.ans", "ok" + Esc + "1;3");
    dir.Write("image.cpp", "older");
    const CompileResult result = RunTool({bad, dir.File("image.cpp"), dir.File("image.bin"), "--png=" + dir.File("p.png")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Faults, bad + ": byte 2: escape sequence cut off by the end of the file: expected "
                                   "parameters and a final letter (read as ANSI art)\n");
    EXPECT_EQ(ReadFileBytes(dir.File("image.cpp")), "older");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bad.ans", "image.cpp"}));
}

// The first output could be written and the second cannot, as its directory does not exist. The
// listing shows that the first is not left behind, nor a temporary file of it.
TEST(CompileRun, AnOutputThatCannotBeWrittenTakesTheOthersWithIt) {
    TestDirectory dir;
    const std::string nfo = dir.Write("a.nfo", "text\n");
    const CompileResult result = RunTool({nfo, dir.File("image.cpp"), dir.File("no/such/dir/image.bin")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Faults.find(dir.File("no/such/dir/image.bin") + ": cannot be written"), std::string::npos)
        << result.Faults;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.nfo"}));
}

// The link has another name than the document, so comparing paths as text would miss that they are
// one file, and writing the export would destroy the document.
TEST(CompileRun, TheDocumentUnderAnotherNameIsNeverWrittenOver) {
    TestDirectory dir;
    const std::string nfo = dir.Write("a.nfo", "text\n");
    // The target is relative, and a symbolic link resolves it from its own directory, so it names
    // the a.nfo beside it.
    ASSERT_EQ(symlink("a.nfo", dir.File("link.bin").c_str()), 0);
    const CompileResult result = RunTool({nfo, "--bin=" + dir.File("link.bin"), "--png=" + dir.File("a.png")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Faults, dir.File("link.bin") + ": is the same file as " + nfo + ", which is read\n");
    EXPECT_EQ(ReadFileBytes(nfo), "text\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.nfo", "link.bin"}));
}

// One refused document: the file to write, the options to put before its path and the start of the
// fault expected.
struct ToolFaultCase {
    const char* Name;
    const char* FileName;
    std::string Contents;
    std::vector<std::string> Options;
    std::string Says;  // after "PATH"
};

// Lets GoogleTest print a failing case by its name; without it the message would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ToolFaultCase& c) { return out << c.Name; }

// Needs no members of its own: each test makes its own directory and takes its case from
// GetParam().
class ToolFaults : public testing::TestWithParam<ToolFaultCase> {};

// An image output is asked for in each case, so the listing at the end can show that the refusal
// came before anything was written.
TEST_P(ToolFaults, NameTheFileThePlaceAndTheFault) {
    TestDirectory dir;
    const std::string path = dir.Write(GetParam().FileName, GetParam().Contents);
    std::vector<std::string> arguments = GetParam().Options;
    arguments.push_back(path);
    arguments.push_back(dir.File("image.cpp"));
    const CompileResult result = RunTool(arguments);
    EXPECT_EQ(result.Status, 1);
    // Only the start of the fault is compared, so a case may give as much of the text as matters
    // to it. Faults shorter than that are still compared, since substr stops at the end of the
    // string.
    EXPECT_EQ(result.Faults.substr(0, path.size() + GetParam().Says.size()), path + GetParam().Says) << result.Faults;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{GetParam().FileName});
}

// The last "\n" ends a row and does not begin another: Lines(409) gives 409 rows, which is what
// the tests at the viewer's limit count on.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line\n";
    return text;
}

// An uncompressed XBin of 81 x 2 blank cells, with a letter in the last
// cell of row 2.
std::string WideXBin() {
    // 81 x 2 - 1 = 161 blanks, so the "w" added after them is cell 162, column 81 of row 2. The
    // fault can then name a cell really drawn on and not just the width.
    std::string cells;
    for (int i = 0; i < 81 * 2 - 1; ++i) cells += " \x07";
    // The length 11 must be given: the header holds zero bytes, and a string made from the literal
    // alone would end at the first. 51h is the width 81 and 2 the height, each with its high byte
    // after it; 10h is the font height, and the flags are 0, so the cells follow at once,
    // uncompressed.
    return std::string("XBIN\x1A\x51\0\2\0\x10\0", 11) + cells + "w\x07";
}

// Places in the faults follow from the contents. 410 rows need 65600 bytes, over the 65536 of a
// segment, while 409 need 65440. An XBin header takes 11 bytes, so 47 bytes of palette end at byte
// 58, and a font of 4096 with 160 bytes of cells ends at 4267. A SAUCE record after "x" and its
// end-of-file byte starts at byte 2 and its font name 106 bytes further on, at 108. Column 85 is
// the 81st "w" after the four characters of "{07}". The names become test names, so they must be
// unique and hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolFaults,
    testing::Values(
        ToolFaultCase{"TooManyRows", "long.nfo", Lines(410), {}, ": the document has 410 rows; the viewer carries at most 409 (65440 bytes, what one 64 KiB segment holds)"},
        ToolFaultCase{"TooWide", "wide.xb", WideXBin(), {},
                      ": the document is 81 cells wide; the screen's rows are 80 cells wide (row 2 is drawn on in column 81)"},
        ToolFaultCase{"SauceWidth", "wide.ans", WithSauce("x", AnsiSauce(160)), {}, ": byte 2: the SAUCE record gives a width of 160"},
        ToolFaultCase{"CutOffBin", "cut.bin", std::string(161, 'b'), {}, ": byte 160: the last row is cut off"},
        ToolFaultCase{"XBinPaletteCutShort", "pal.xb", std::string("XBIN\x1A\x50\0\1\0\x10\x01", 11) + std::string(47, '\0'), {},
                      ": byte 58: the palette is cut short: its 16 colours need 48 bytes from byte 11, the file has 47"},
        ToolFaultCase{"XBinFontCutShort", "font.xb", std::string("XBIN\x1A\x50\0\1\0\x10\x02", 11) + std::string(4000, '\0'), {},
                      ": byte 4011: the font is cut short: 256 characters of 16 lines need 4096 bytes from byte 11"},
        ToolFaultCase{"XBinTwoMapsWithOneMapFont", "512.xb",
                      std::string("XBIN\x1A\x50\0\1\0\x10\x12", 11) + std::string(4096, '\0') + std::string(160, '\x07'), {},
                      ": byte 4267: the font is cut short: 512 characters of 16 lines need 8192 bytes from byte 11, "
                      "the file has 4256 (the 512-character flag, bit 4, is set: is it a 256-character font?)"},
        ToolFaultCase{"XBinFontHeight", "tall.xb", std::string("XBIN\x1A\x50\0\1\0\x08\x02", 11) + std::string(2048, '\0'), {},
                      ": byte 9: the document's font has 8 scan lines a character; the viewer's 25 rows need a font of 16"},
        ToolFaultCase{"UnknownSauceFont", "font.ans", WithSauce("x", FontSauce("Courier 10")), {},
                      ": byte 108: the SAUCE font name \"Courier 10\" is none that the SAUCE format lists"},
        ToolFaultCase{"SauceCodePageNotCovered", "arabic.ans", WithSauce("x", FontSauce("IBM VGA 864")), {},
                      ": byte 108: the SAUCE font name \"IBM VGA 864\" asks for code page 864, which this tool has no "
                      "font for; it has code pages 437, "},
        ToolFaultCase{"Utf8WithoutAForm", "note.txt", "ok\nab\xE4\xB8\x80" "c\n", {},
                      ":2:3: character U+4E00 \"\xE4\xB8\x80\" has no form in code page 437"},
        ToolFaultCase{"Utf8NotInTheCodePage", "note.txt", "\xE2\x99\xA5 \xD0\x96\n", {"--codepage=850"},
                      ":1:3: character U+0416 \"\xD0\x96\" has no form in code page 850"},
        ToolFaultCase{"ForcedUtf8", "art.txt", "ok\n\xC9\xCD\n", {"--encoding=utf-8"},
                      ":2:1: not UTF-8: byte C9h (at byte 3) starts no valid sequence; --encoding=cp437 reads the file as bytes"},
        ToolFaultCase{"SourceTooManyRows", "doc.txt", "{0F}" + Lines(410), {},
                      ": the document has 410 rows; the viewer carries at most 409"},
        ToolFaultCase{"SourceBlink", "doc.txt", "{07}ok\nab{8F}c\n", {},
                      ": row 2, column 3: attribute 8Fh has bit 7 set, meant as blink"},
        ToolFaultCase{"SourceRowTooWide", "doc.txt", "{07}" + std::string(81, 'w') + "\n", {},
                      ":1:85: row wider than 80 cells"},
        ToolFaultCase{"SourceFault", "doc.txt", "{0F}ok\n{0F}\xE2\x82\xAC\n", {}, ":2:5: character U+20AC has no code page 437 form"},
        ToolFaultCase{"ForcedFormat", "doc.txt", "{0F}ok\n", {"--format=xbin"}, ": byte 0: expected an XBin file"},
        ToolFaultCase{"ArchiveByItsContent", "art.ans", std::string("PK\x03\x04\x14\0\0\0", 8) + "art.ans", {},
                      ": byte 0: the file is a ZIP archive, a format this tool does not read"},
        ToolFaultCase{"ExecutableBySauceType", "art.ans", WithSauce("\x1B[0mx", [] {
                          // The record is built inside a lambda because the table is one
                          // expression, with no room for statements of its own.
                          SauceRecord record = AnsiSauce(0);
                          // Only DataType is changed, and FileType stays as AnsiSauce set it. Both
                          // the file's name and its first bytes suggest ANSI art, so the refusal
                          // can come from the record alone.
                          record.DataType = 8;
                          return record;
                      }()), {}, ": byte 6: the SAUCE record gives DataType 8, FileType 1, an executable"},
        ToolFaultCase{"BinaryJunkAsText", "junk.nfo", std::string("ab\0\0cd", 6), {},
                      ": byte 2: byte 00h (NUL), which no text holds: this is not a text document"},
        ToolFaultCase{"IceDrawCutRun", "art.idf", art_fixtures::IceDraw(80, 1, std::string("\x01\0\x50", 3)), {},
                      ": byte 12: a run is cut off by the font at byte 15"},
        ToolFaultCase{"TundraCutColour", "art.tnd", "\x18TUNDRA24\x02x\0\xFF", {},
                      ": byte 9: the colour block is cut off"}),
    [](const testing::TestParamInfo<ToolFaultCase>& info) { return info.param.Name; });

// --exe writes a viewer for one row to one segment, each carried at its own
// length (a page at least); one row more than the segment holds is refused
// with the count and the limit, and nothing is written.
TEST(CompileRun, ExeOfAnyLengthUpToASegment) {
    // One row is padded to a page, 25 x 160 = 4000. 129 and 409 rows are carried as they are, 129
    // x 160 = 20640 and 409 x 160 = 65440, the last being the most that fits.
    for (const auto& [rows, carried] : {std::pair<int, size_t>{1, 4000}, {129, 20640}, {409, 65440}}) {
        TestDirectory dir;
        const std::string art = dir.Write("art.nfo", Lines(rows));
        const CompileResult result = RunTool({"--exe=" + dir.File("VIEWER.EXE"), art});
        ASSERT_EQ(result.Status, 0) << result.Faults;
        const std::string exe = ReadFileBytes(dir.File("VIEWER.EXE"));
        CarriedData read;
        std::string fault;
        ASSERT_TRUE(ReadViewerExe(std::vector<uint8_t>(exe.begin(), exe.end()), read, fault)) << fault;
        EXPECT_EQ(read.Document.size(), carried) << rows;
        EXPECT_EQ(read.Document[0], 'l') << rows;
    }
    // A new directory, so the listing at the end can hold nothing from the runs that succeeded.
    TestDirectory dir;
    const std::string art = dir.Write("art.nfo", Lines(410));
    const CompileResult result = RunTool({"--exe=" + dir.File("VIEWER.EXE"), art});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Faults, art + ": the document has 410 rows; the viewer carries at most 409 (65440 bytes, what "
                                   "one 64 KiB segment holds)\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"art.nfo"});
}

// Each case gives the lines the report must begin with and the first cells of the export, so that
// both the format recognised and its colour codes are checked.
TEST(CompileRun, ReadsTheArtScenesOtherFormatsSayingWhat) {
    using namespace art_fixtures;
    struct Case {
        const char* FileName;
        std::string Contents;
        std::vector<std::string> Options;
        std::string Report;  // its lines, after "PATH: " each
        std::string Start;   // the BIN export's first cells
    };
    // The texts in the record are emptied because only its DataType and FileType matter here: they
    // say ANSI art, while the contents it is put on are TundraDraw.
    SauceRecord ansi = AnsiSauce(80);
    ansi.Title = "";
    ansi.Author = "";
    ansi.Group = "";
    // The .nfo with @X codes shows that the contents can outweigh the name. In the Avatar case 16h
    // 01h sets attribute 4Eh, and 19h repeats "-" three times, which gives four cells in all. The
    // junk file has the same bytes that the fault table sees refused; --format=text makes the tool
    // read them. Literals are split after a hex escape where the next letter, such as "a" or "b",
    // would be taken as another hex digit.
    const Case cases[] = {
        {"art.pcb", "@X1Fhi@X07\r\nthere", {}, "PCBoard art, 80 x 2 cells\n", "h\x1F" "i\x1F"},
        {"art.avt", "\x16\x01\x4E" "a\x19-\x03", {}, "Avatar art, 80 x 1 cells\n", "a\x4E-\x4E-\x4E-\x4E"},
        {"art.nfo", "@X0Ehello@X07 @X0Cthere", {}, "PCBoard art, 80 x 1 cells\n", "h\x0E"},
        {"art.tnd", TundraHeader() + TundraBoth('t', 0xFFFF55, 0x0000AA), {},
         "TundraDraw, 80 x 1 cells\nTundraDraw colours: the document uses 3 colours, all of them in its palette; the "
         "largest colour error is 0.0 (of 441.7, in 8-bit red, green and blue)\n",
         "t\x1E \x07"},
        {"junk.nfo", std::string("ab\0\0cd", 6), {"--format=text"}, "plain text, 80 x 1 cells\n", "a\x07" "b\x07"},
        {"art.ans", WithSauce(TundraHeader() + TundraForeground('x', 0xAA0000), ansi), {},
         "the SAUCE record gives DataType 1, FileType 1 (ANSI art), but the file is laid out as TundraDraw: read as "
         "TundraDraw\nTundraDraw, 80 x 1 cells\n",
         "x\x04"},
    };
    for (const Case& c : cases) {
        TestDirectory dir;
        const std::string path = dir.Write(c.FileName, c.Contents);
        std::vector<std::string> arguments = c.Options;
        arguments.insert(arguments.end(), {"--bin=" + dir.File("out.bin"), path});
        const CompileResult result = RunTool(arguments);
        ASSERT_EQ(result.Status, 0) << c.FileName << ": " << result.Faults;
        std::string report;
        size_t start = 0;
        // Puts the path before each line of the case's report. A line is taken up to and including
        // its "\n", so the last line in the table must end in one or it would not be compared.
        for (size_t end = c.Report.find('\n'); end != std::string::npos; end = c.Report.find('\n', start)) {
            report += path + ": " + c.Report.substr(start, end + 1 - start);
            start = end + 1;
        }
        // Only the beginning is compared, because further lines, such as one about padding or
        // wrapping, are not what these cases are about.
        EXPECT_EQ(result.Report.substr(0, report.size()), report) << c.FileName;
        EXPECT_EQ(ReadFileBytes(dir.File("out.bin")).substr(0, c.Start.size()), c.Start) << c.FileName;
    }
}

// An iCE Draw file's own font and palette reach its picture: the first
// cell, 'a' in 1Fh, drawn with the file's glyph for 'a' (61h on its first
// scan line: dots 1, 2 and 7) in its own blue behind its white.
TEST(CompileRun, ThePictureOfAnIceDrawFileHasItsFontAndPalette) {
    using namespace art_fixtures;
    TestDirectory dir;
    std::string colours = VgaColours();
    // Bytes 3 to 5 are colour 1, the background of attribute 1Fh. Changing it from the usual blue
    // shows that the picture takes the file's palette and not a built-in one.
    colours.replace(3, 3, std::string("\x10\x20\x30", 3));
    const std::string path = dir.Write("art.idf", IceDraw(80, 1, CellBytes({{'a', 0x1F}}), colours));
    const CompileResult result = RunTool({"--png=" + dir.File("art.png"), path});
    ASSERT_EQ(result.Status, 0) << result.Faults;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("art.png"), width, height, rgb, error)) << error;
    ASSERT_EQ(width, 640);
    // Reads the first scan line only: three bytes a dot and no row offset.
    auto pixel = [&](int x) { return std::vector<uint8_t>(rgb.begin() + x * 3, rgb.begin() + x * 3 + 3); };
    // The palette holds 6-bit values, widened to 8 bits by repeating their top bits: 10h becomes
    // 41h, 20h becomes 82h and 30h becomes C3h. In the same way 3Fh becomes FFh, the white.
    const std::vector<uint8_t> blue{0x41, 0x82, 0xC3}, white{0xFF, 0xFF, 0xFF};
    // The highest bit is the leftmost dot: 61h is 0110 0001, so dots 1, 2 and 7 have the
    // foreground colour.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x), (x == 1 || x == 2 || x == 7) ? white : blue) << "dot " << x;
}

// In every format, the document source too, and for the viewer file as
// for the build's image.
TEST(CompileRun, AnEmptyFileIsRefusedInOneLine) {
    TestDirectory dir;
    for (const char* name : {"empty.nfo", "empty.ans", "empty.bin", "empty.xb", "empty.txt"}) {
        const std::string path = dir.Write(name, "");
        const CompileResult result = RunTool({path, dir.File("image.cpp"), "--png=" + dir.File("p.png")});
        EXPECT_EQ(result.Status, 1);
        // The report stays empty, so the file is refused before a line about its format and size
        // is written.
        EXPECT_EQ(result.Report, "");
        EXPECT_EQ(result.Faults, path + ": the file is empty: there is nothing to show\n");
    }
    for (const char* format : {"source", "text", "ansi", "bin", "xbin"}) {
        // Written by the loop above. Forcing a format must not lead past the check for an empty
        // file into that format's own reader and its other faults.
        const std::string path = dir.File("empty.txt");
        const CompileResult result = RunTool({std::string("--format=") + format, "--exe=" + dir.File("E.EXE"), path});
        EXPECT_EQ(result.Status, 1) << format;
        EXPECT_EQ(result.Faults, path + ": the file is empty: there is nothing to show\n") << format;
    }
    // This file is not empty, but it only clears the screen and resets the colour. It gets a fault
    // of its own, since the lack of rows shows only once the sequences have been read.
    const std::string blank = dir.Write("blank.ans", "\x1B[2J\x1B[0m");
    const CompileResult result = RunTool({blank, dir.File("image.cpp")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Report, "");
    EXPECT_EQ(result.Faults, blank + ": nothing is drawn: no row to show (read as ANSI art)\n");
    // Just the inputs are left after all the runs, whether they asked for a picture, an image or a
    // viewer file.
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"blank.ans", "empty.ans", "empty.bin", "empty.nfo", "empty.txt", "empty.xb"}));
}

// Lines that end in LF alone, as art saved on Unix has them.
TEST(CompileRun, AnsiArtWithoutCrReadsLfAsANewLineUnlessStrict) {
    TestDirectory dir;
    // No CR anywhere in the file: a single CR LF among the lines would make it another case than
    // the one tested.
    const std::string art = dir.Write("unix.ans", "\x1B[1;31mab\ncd\n");
    const std::string bin = dir.File("art.bin");
    CompileResult result = RunTool({"--bin=" + bin, art});
    ASSERT_EQ(result.Status, 0) << result.Faults;
    EXPECT_EQ(result.Report, art + ": ANSI art, 80 x 2 cells\n" + art +
                                 ": LF line ends without CR: each LF read as CR LF, a new line; --strict-lf "
                                 "reads LF as ANSI.SYS does, one row down\n");
    // Row 2 starts with "c", so the LF also went back to column 1. Bold and red make 0Ch, still in
    // force from row 1.
    EXPECT_EQ(ReadFileBytes(bin).substr(160, 4), "c\x0C" "d\x0C");
    result = RunTool({"--strict-lf", "--bin=" + bin, art});
    ASSERT_EQ(result.Status, 0) << result.Faults;
    EXPECT_EQ(result.Report, art + ": ANSI art, 80 x 2 cells\n");
    // Here the LF only moves down, and the column stays after "ab": two blanks in 07h come first,
    // then "cd" in columns 3 and 4.
    EXPECT_EQ(ReadFileBytes(bin).substr(160, 8), " \x07 \x07" "c\x0C" "d\x0C");
}

TEST(CompileRun, PlainTextWiderThanTheScreenIsWrappedAndSaidSo) {
    TestDirectory dir;
    const std::string nfo = dir.Write("wide.nfo", "ok\r\n" + std::string(81, 'w') + "\r\n");
    const CompileResult result = RunTool({"--bin=" + dir.File("wide.bin"), nfo});
    ASSERT_EQ(result.Status, 0) << result.Faults;
    EXPECT_EQ(result.Report, nfo + ": plain text, 80 x 3 cells\n" + nfo +
                                 ": wrapped at column 80 as the DOS console does: 1 line longer than 80 characters, "
                                 "the first line 2\n");
    // Byte 2 x 160 starts row 3. The blank after the one "w" shows that the wrap took over a
    // single letter.
    EXPECT_EQ(ReadFileBytes(dir.File("wide.bin")).substr(2 * 160, 4), "w\x07 \x07");
}

// The texts file's title and lines go into the viewer; a bad texts file is
// refused before anything is written.
TEST(CompileRun, ExeWithTheGroupsOwnTexts) {
    TestDirectory dir;
    const std::string art = dir.Write("art.nfo", Lines(30));
    const std::string texts = dir.Write("texts.txt", "title: @X0Eour viewer\nclosing:\n@X07our reader\n");
    const CompileResult result = RunTool({"--texts=" + texts, "--exe=" + dir.File("OWN.EXE"), art});
    ASSERT_EQ(result.Status, 0) << result.Faults;
    const std::string exe = ReadFileBytes(dir.File("OWN.EXE"));
    CarriedData read;
    std::string fault;
    ASSERT_TRUE(ReadViewerExe(std::vector<uint8_t>(exe.begin(), exe.end()), read, fault)) << fault;
    CarriedData want;
    // The block wanted is built from the document just read out of the viewer and the same texts
    // given directly, so a difference can only come from how the texts file was read or carried.
    ASSERT_TRUE(MakeCarriedData(read.Document, ViewerTexts{"@X0Eour viewer", {"@X07our reader"}}, false, want, fault));
    EXPECT_EQ(read.Block, want.Block);

    const std::string bad = dir.Write("bad.txt", "closing:\nmail: me@example.org\n");
    const CompileResult refused = RunTool({"--texts=" + bad, "--exe=" + dir.File("BAD.EXE"), art});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Faults.substr(0, bad.size() + 5), bad + ":2:9:") << refused.Faults;

    // A file far larger than any texts file is refused as one, unread.
    const std::string huge = dir.Write("huge.txt", "# " + std::string((1 << 20) + 1, 'x') + "\n");
    // The contents are one comment line, which would be no fault in itself, so only the size can
    // be the reason for the refusal. 1 << 20 is the 1048576 that the fault names.
    const CompileResult tooLarge = RunTool({"--texts=" + huge, "--exe=" + dir.File("HUGE.EXE"), art});
    EXPECT_EQ(tooLarge.Status, 1);
    EXPECT_EQ(tooLarge.Faults, huge + ": larger than 1048576 bytes, far more than any texts file, which holds a "
                                      "bar title and closing lines\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OWN.EXE", "art.nfo", "bad.txt", "huge.txt", "texts.txt"}));
}

// An iCE colour document (the SAUCE record's flag) makes a viewer with 16
// background colours, bit 7 kept, and the build's image of it says so;
// --blink=ice asks for it for any document, another --blink overrides it.
TEST(CompileRun, IceColoursMakeAViewerWithBrightBackgrounds) {
    TestDirectory dir;
    // The second argument sets the record's flag for iCE colours. The art in both files is the
    // same, so what differs between their viewers comes from this flag or from --blink.
    const std::string ice = dir.Write("ice.ans", WithSauce("ab" + Esc + "5;41mc", AnsiSauce(80, 0x01)));
    const std::string plain = dir.Write("plain.ans", "ab" + Esc + "5;41mc");
    // Runs the tool and returns what its viewer file carries. It returns a value, so it can only
    // use EXPECT and goes on after a failure.
    auto carried = [&](const std::vector<std::string>& arguments) {
        CarriedData read;
        const CompileResult result = RunTool(arguments);
        EXPECT_EQ(result.Status, 0) << result.Faults;
        // The name of the viewer file is cut from the argument before the last, past the six
        // characters of "--exe=". Callers must therefore give --exe just before the document.
        const std::string exe = ReadFileBytes(arguments[arguments.size() - 2].substr(6));
        std::string fault;
        EXPECT_TRUE(ReadViewerExe(std::vector<uint8_t>(exe.begin(), exe.end()), read, fault)) << fault;
        return read;
    };
    const CarriedData fromSauce = carried({"--exe=" + dir.File("ICE.EXE"), ice});
    // Stops the test here, since the next line would otherwise index into an empty block.
    ASSERT_FALSE(fromSauce.Block.empty());
    EXPECT_EQ(fromSauce.Block[CarriedFlagsAt], BackgroundIntensityFlag);
    // Byte 5 is the attribute of the third cell, "c". Sequence 5 sets bit 7 (80h), 41 gives a red
    // background (40h), and the foreground stays 7: C7h.
    EXPECT_EQ(fromSauce.Document[5], 0xC7) << "bit 7 kept";
    const CarriedData asked = carried({"--blink=ice", "--exe=" + dir.File("ASKED.EXE"), plain});
    ASSERT_FALSE(asked.Block.empty());
    EXPECT_EQ(asked.Block[CarriedFlagsAt], BackgroundIntensityFlag);
    const CarriedData folded = carried({"--blink=fold", "--exe=" + dir.File("FOLD.EXE"), ice});
    ASSERT_FALSE(folded.Block.empty());
    EXPECT_EQ(folded.Block[CarriedFlagsAt], 0);
    // Folding clears bit 7, so C7h becomes 47h. With no bright background left in the document,
    // the flag is 0 too.
    EXPECT_EQ(folded.Document[5], 0x47);
    ASSERT_EQ(RunTool({ice, dir.File("image.cpp")}).Status, 0) << "the build's image of it as well";
    EXPECT_NE(ReadFileBytes(dir.File("image.cpp")).find("DocumentImageBrightBackgrounds = true"), std::string::npos);
    const CompileResult blinking = RunTool({"--exe=" + dir.File("BLINK.EXE"), plain});
    ASSERT_EQ(blinking.Status, 0) << blinking.Faults;
    EXPECT_NE(blinking.Report.find(plain + ": attributes with bit 7 set blink, as DOS shows them;"), std::string::npos)
        << blinking.Report;
    const CarriedData kept = carried({"--exe=" + dir.File("KEEP.EXE"), plain});
    EXPECT_EQ(kept.Block[CarriedFlagsAt], 0) << "without the flag bit 7 blinks";
    // The attribute is the same C7h as in the iCE viewer. Only the flag in the block decides
    // whether bit 7 means blinking or a bright background.
    EXPECT_EQ(kept.Document[5], 0xC7);
}

// The command names no output at all. That is still a valid command line, so the fault is status 1
// from the run and not 2 from the parser; its last words are the system's text for the error.
TEST(CompileRun, AMissingFileIsNamed) {
    const CompileResult result = RunTool({"/no/such/art.ans"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Faults, "/no/such/art.ans: cannot be read: No such file or directory\n");
}

TEST(CompileRun, BlinkCanBeKeptOrFoldedEverywhere) {
    TestDirectory dir;
    const std::string art = dir.Write("blink.ans", "ab" + Esc + "5;41mc");
    // The document has no SAUCE record, so --blink alone decides what becomes of bit 7.
    ASSERT_EQ(RunTool({"--blink=keep", art, dir.File("keep.cpp"), dir.File("keep.bin")}).Status, 0);
    const CompileResult folded = RunTool({"--blink=fold", art, dir.File("fold.cpp"), dir.File("fold.bin"),
                                      "--bin=" + dir.File("fold-export.bin")});
    ASSERT_EQ(folded.Status, 0) << folded.Faults;
    EXPECT_EQ(ReadFileBytes(dir.File("keep.bin")).substr(4, 2), "c\xC7");
    EXPECT_EQ(ReadFileBytes(dir.File("fold.bin")).substr(4, 2), "c\x47");
    // The export is made from the folded cells as well, so it shows the same colours as the
    // viewer's image.
    EXPECT_EQ(ReadFileBytes(dir.File("fold-export.bin")).substr(4, 2), "c\x47");
    // Just one of the three letters was written after the blink sequence, so one attribute is
    // changed, and the report must count it.
    EXPECT_NE(folded.Report.find("cleared bit 7 of 1 attributes"), std::string::npos) << folded.Report;
}

// The built tool itself, as the build runs it.
TEST(NfoCompile, ExitsWithTheStatusOfTheRun) {
    TestDirectory dir;
    TestDirectory output;  // what the tool says, apart from what it writes
    auto status = [&output](const std::string& command) {
        // Both output streams go to the file, which each call overwrites. std::system returns a
        // wait status, not the exit code: the code has to be taken out of it, and a tool ended by
        // a signal gives -1, which no check here accepts.
        const int raw = std::system((command + " >'" + output.File("said") + "' 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string tool = NFO_COMPILE_PATH;
    // Without arguments there is no document to read: that is a wrong command line, status 2,
    // against 1 for a document that cannot be read.
    EXPECT_EQ(status(tool), 2);
    EXPECT_EQ(status(tool + " '" + PROJECT_DOCUMENT_PATH + "' '" + dir.File("i.cpp") + "'"), 0);
    EXPECT_EQ(status(tool + " /no/such/file"), 1);
    // The image may be asked for as C++ alone, without the binary file, and the two runs that
    // failed have added nothing.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"i.cpp"});
}

}  // namespace
