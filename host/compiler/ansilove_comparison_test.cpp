// The compiler's reading of real ANSI art set beside ansilove's reading of
// the same files. Both are drawn by ansilove at 8x16, ansilove's reading
// straight from the file and the compiler's from its BIN export of the
// cells, so that the two pictures differ only where the cells do. They are
// compared cell by cell; each difference is reported with its row and
// column, what the compiler drew and what ansilove drew.
//
// The other formats ansilove reads (PCBoard, iCE Draw, ArtWorx, TundraDraw)
// are compared on files of the tests' own making: the compiler's cells are
// drawn here with the glyphs ansilove draws (the file's own font, or the
// one ansilove draws a BIN with) and the palette the compiler chose.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <set>
#include <sstream>

#include "host/compiler/art_fixtures.h"
#include "host/compiler/bin_export.h"
#include "host/compiler/document_picture.h"
#include "host/compiler/compiler_test_support.h"
#include "host/compiler/document_format.h"
#include "host/compiler/import_fault.h"
#include "host/compiler/screen_width.h"
#include "host/compiler/viewer_image.h"
#include "host/picture/png_file.h"
#include "host/picture/screen_picture.h"

// POSIX leaves it to the program to declare this; it is passed on so that the child runs in the
// same environment.
extern char** environ;

namespace {

// Pixel sizes and cell positions are converted with these two: 80 columns are 640 pixels across,
// 25 rows are 400 down.
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;

// Runs a program to its end, without a shell, so file names with characters such as ! need no
// quoting. The first argument must be a path, because posix_spawn does not search PATH. On failure
// the error names the last argument, so callers put the input file there.
bool RunProgram(const std::vector<std::string>& arguments, std::string& error) {
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which outlives the call; the cast is needed because
    // posix_spawn takes pointers to non-const characters.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // A null pointer marks the end of the list.
    argv.push_back(nullptr);
    pid_t pid;
    // posix_spawn returns an error number rather than setting errno. It may also succeed when the
    // program cannot be executed; the child then exits with 127, which the check of the status
    // catches.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        error = "cannot start " + arguments[0];
        return false;
    }
    int status = 0;
    // The picture is complete only when the program has ended, so the caller must not read it
    // before this returns.
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so WIFEXITED has to be asked first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = arguments[0] + " failed on " + arguments.back();
        return false;
    }
    return true;
}

struct Picture {
    int Width = 0;
    int Height = 0;
    // Three bytes a pixel, red first, row after row from the top with no padding; the size is
    // Width * Height * 3.
    std::vector<uint8_t> Rgb;
    uint32_t At(int x, int y) const {
        // No range is checked here. In a picture 640 wide, x 8 and y 1 give (640 + 8) * 3 = 1944.
        const size_t at = (static_cast<size_t>(y) * Width + x) * 3;
        return static_cast<uint32_t>(Rgb[at] << 16 | Rgb[at + 1] << 8 | Rgb[at + 2]);
    }
    // The 8x16 pixels of one cell; black below the picture's last row.
    std::vector<uint32_t> Block(int row, int column) const {
        // A row that is only partly there counts as missing: at height 40, row 2 would need 48
        // pixel rows and comes back black. The column is not checked and must lie within the
        // width.
        if ((row + 1) * CellHeight > Height) return std::vector<uint32_t>(CellWidth * CellHeight, 0);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < CellHeight; ++y) {
            // Scan line by scan line, so that pixel (x, y) is at y * 8 + x, the order the glyph
            // masks use as well.
            for (int x = 0; x < CellWidth; ++x) pixels.push_back(At(column * CellWidth + x, row * CellHeight + y));
        }
        return pixels;
    }
};

// ansilove's picture of `file`; `columns` for a BIN, which has no width of its own.
bool AnsilovePicture(const std::string& file, const std::string& png, bool binary, Picture& picture,
                     std::string& error) {
    std::vector<std::string> arguments{ANSILOVE_PATH, "-q"};
    // The cells behind a BIN must therefore be 80 columns wide, or its rows would break in the
    // wrong places.
    if (binary) arguments.insert(arguments.end(), {"-c", "80"});
    arguments.insert(arguments.end(), {"-o", png, file});
    // The PNG is read only if the program succeeded, so `error` tells of the first step that
    // failed.
    return RunProgram(arguments, error) && ReadPng(png, picture.Width, picture.Height, picture.Rgb, error);
}

// What ansilove draws each cell as, to name a cell of its picture: the
// glyph of every code and the colour of every attribute, from its own
// drawing of a BIN that holds them all.
class AnsiloveCells {
public:
    // Must succeed before Name or Glyph is used, as both look codes up with at(), which throws on
    // an empty map. The 256 codes take rows 0 to 3 of the grid, the last one at row 3, column 15,
    // which leaves row 4 free for the colours.
    bool Learn(const TestDirectory& dir, std::string& error) {
        CellGrid cells(80);
        // Code DBh, 219, goes to row 2, column 59. White on black makes a glyph's pixels easy to
        // tell from its background.
        for (int code = 0; code < 256; ++code) cells.Set(code / 80, code % 80, Cell{static_cast<uint8_t>(code), 0x0F});
        // DBh is the full block, so the whole cell has the foreground colour and one pixel is
        // enough to read it.
        for (int colour = 0; colour < 16; ++colour) cells.Set(4, colour, Cell{0xDB, static_cast<uint8_t>(colour)});
        const std::string bin = dir.Write("cells.bin", EncodeBinWithSauce(cells, false, std::nullopt));
        Picture picture;
        if (!AnsilovePicture(bin, dir.File("cells.png"), true, picture, error)) return false;
        // Keyed by the colour as ansilove draws it, so no palette has to be assumed here.
        for (int colour = 0; colour < 16; ++colour) Colour_[picture.At(colour * CellWidth, 4 * CellHeight)] = colour;
        // Colour 15 is the foreground the codes were drawn in above; the two must stay the same
        // for the masks to be right.
        const uint32_t white = picture.At(15 * CellWidth, 4 * CellHeight);
        for (int code = 0; code < 256; ++code) {
            std::vector<bool> mask;
            for (uint32_t pixel : picture.Block(code / 80, code % 80)) mask.push_back(pixel == white);
            Glyph_[code] = mask;
        }
        return true;
    }

    // "DBh in 4Eh", "all colour 0Bh", or how the cell's pixels fall when no
    // code and colours draw it.
    std::string Name(const std::vector<uint32_t>& block) const {
        std::set<uint32_t> colours(block.begin(), block.end());
        // A character cell has one foreground and one background, so three colours or more cannot
        // come from a single code.
        if (colours.size() > 2) return "a cell of " + std::to_string(colours.size()) + " colours";
        // With one colour the code cannot be told: a space on black and a full block in black look
        // alike. Only the colour is named.
        if (colours.size() == 1) {
            const auto colour = Colour_.find(*colours.begin());
            return colour == Colour_.end() ? "a cell in a colour of no attribute"
                                           : "all colour " + HexByte(static_cast<unsigned>(colour->second));
        }
        // The set is sorted by value, which says nothing about which of the two is the foreground.
        const uint32_t a = *colours.begin();
        const uint32_t b = *colours.rbegin();
        for (int code = 0; code < 256; ++code) {
            // Both ways round are tried for each code, lowest code first, and the first that fits
            // gives the name.
            for (auto [foreground, background] : {std::pair{a, b}, std::pair{b, a}}) {
                bool fits = true;
                for (size_t i = 0; i < block.size() && fits; ++i) {
                    fits = block[i] == (Glyph_.at(code)[i] ? foreground : background);
                }
                // A glyph and its negative can draw the same pixels with the colours swapped.
                // Asking for a background below 8 rules out the readings that would need bit 7 of
                // the attribute.
                if (fits && Colour_.count(foreground) && Colour_.count(background) && Colour_.at(background) < 8) {
                    // Background 0 and foreground 4 give 0 << 4 | 4, so a red x on black is "78h
                    // in 04h".
                    return HexByte(static_cast<unsigned>(code)) + " in " +
                           HexByte(static_cast<unsigned>(Colour_.at(background) << 4 | Colour_.at(foreground)));
                }
            }
        }
        return "a cell no code draws";
    }

    // The pixels ansilove draws a glyph with, 8 a scan line.
    const std::vector<bool>& Glyph(int code) const { return Glyph_.at(code); }

private:
    // From the drawn colour, as RRGGBB, to the attribute's colour number 0 to 15.
    std::map<uint32_t, int> Colour_;
    // From the code to 128 flags, true where the glyph is drawn in the foreground.
    std::map<int, std::vector<bool>> Glyph_;
};

// A cell where the two readings differ, and why.
struct KnownDifference {
    int Row;     // from 1
    int Column;  // from 1
    const char* Why;
};

// With an empty list of differences, one differing cell is enough to fail the case.
struct ExampleCase {
    const char* Name;
    const char* Path;  // in the examples directory
    int Rows;          // as the compiler reads it
    // Entries work both ways: they excuse a cell that differs, and fail the test when that cell no
    // longer does.
    std::vector<KnownDifference> Differences;
};

std::ostream& operator<<(std::ostream& out, const ExampleCase& c) { return out << c.Name; }

class AnsiloveExamples : public testing::TestWithParam<ExampleCase> {};

TEST_P(AnsiloveExamples, DrawTheSameCellsAsAnsilove) {
    const ExampleCase& example = GetParam();
    const std::string path = std::string(ART_EXAMPLES_DIR) + "/" + example.Path;
    const std::string file = ReadFileBytes(path);
    ASSERT_FALSE(file.empty()) << path << " is part of Debian's ansilove package";
    ASSERT_FALSE(std::string(ANSILOVE_PATH).empty()) << "ansilove is not installed";

    ImportedDocument document;
    ImportFault fault;
    // The import below is told the format outright, so this is what checks that the file would be
    // recognised by itself.
    ASSERT_EQ(DetectFormat(path, file).Format, DocumentFormat::Ansi);
    ASSERT_TRUE(ImportDocument(file, DocumentFormat::Ansi, document, fault)) << DescribeFault(path, fault);
    CellGrid cells;
    std::string note;
    std::string error;
    // From here on the fitted `cells` are compared and reported, not document.Cells.
    ASSERT_TRUE(FitScreenWidth(document.Cells, cells, note, error)) << error;
    EXPECT_EQ(cells.Rows(), example.Rows);
    // ansilove draws bit 7 as the dark background unless told otherwise.
    FoldBlinkBit(cells);

    TestDirectory dir;
    AnsiloveCells names;
    ASSERT_TRUE(names.Learn(dir, error)) << error;
    Picture theirs;
    Picture ours;
    ASSERT_TRUE(AnsilovePicture(path, dir.File("theirs.png"), false, theirs, error)) << error;
    const std::string bin = dir.Write("ours.bin", EncodeBinWithSauce(cells, false, document.Sauce));
    ASSERT_TRUE(AnsilovePicture(bin, dir.File("ours.png"), true, ours, error)) << error;
    // Both widths must hold before the loop starts, since it asks Block for 80 columns of each
    // picture.
    ASSERT_EQ(theirs.Width, 640);
    ASSERT_EQ(ours.Width, 640);
    // A different height fails the test but does not end it, so the rows both pictures have are
    // still compared.
    EXPECT_EQ(theirs.Height, ours.Height) << "ansilove reads " << theirs.Height / CellHeight << " rows";

    // Rows and columns count from 1 here, as in the report, while the loops and the grid count
    // from 0.
    std::map<std::pair<int, int>, const char*> known;
    for (const KnownDifference& d : example.Differences) known[{d.Row, d.Column}] = d.Why;
    std::ostringstream unexplained;
    int unexplainedCount = 0;
    constexpr int ShownAtMost = 20;
    std::set<std::pair<int, int>> found;
    // Rows that only one picture has are left out; the check of the heights has already reported
    // them.
    const int rows = std::min(theirs.Height, ours.Height) / CellHeight;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 80; ++column) {
            const std::vector<uint32_t> theirBlock = theirs.Block(row, column);
            if (theirBlock == ours.Block(row, column)) continue;
            // Recorded before the known cells are skipped, because the loop at the end needs to
            // see that those did differ.
            found.insert({row + 1, column + 1});
            if (known.count({row + 1, column + 1})) continue;
            // Cells past the limit are still counted: 25 of them give 20 lines and "and 5 cells
            // more".
            if (++unexplainedCount > ShownAtMost) continue;
            const Cell cell = cells.At(row, column);
            unexplained << "row " << row + 1 << ", column " << column + 1 << ": the compiler draws "
                        << HexByte(cell.Character) << " in " << HexByte(cell.Attribute) << ", ansilove "
                        << names.Name(theirBlock) << "\n";
        }
    }
    if (unexplainedCount > ShownAtMost) {
        unexplained << "and " << unexplainedCount - ShownAtMost << " cells more\n";
    }
    // Comparing the whole text with "" makes gtest print every line collected above.
    EXPECT_EQ(unexplained.str(), "") << path;
    // A listed difference that has gone away fails the test, so the list cannot go stale.
    for (const auto& [place, why] : known) {
        EXPECT_TRUE(found.count(place)) << "row " << place.first << ", column " << place.second
                                        << " was expected to differ: " << why;
    }
}

// The row counts are those after FitScreenWidth.
INSTANTIATE_TEST_SUITE_P(
    Examples, AnsiloveExamples,
    testing::Values(
        ExampleCase{"BurpsAlove", "burps/bs-alove.ans", 59, {}},
        ExampleCase{"BurpsAnsilove", "burps/bs-ansilove.ans", 23, {}},
        ExampleCase{"CleanerAl02", "cleaner/cl!-al02.ans", 29, {}},
        ExampleCase{"CleanerAl05", "cleaner/cl!-al05.ans", 25, {}},
        ExampleCase{"NailSilove", "nail/n-silove.ans", 34, {}}),
    [](const testing::TestParamInfo<ExampleCase>& info) { return info.param.Name; });

// Where ansilove does what ANSI.SYS does not, shown on small files: the
// cell at the probe as the compiler draws it (as ANSI.SYS would) and as
// ansilove draws it.
struct DifferenceCase {
    const char* Name;
    std::string Input;
    int Row;     // the probe, from 0
    int Column;
    Cell Ours;   // ANSI.SYS's cell
    // Must match the words of AnsiloveCells::Name exactly, so a change of wording there has to be
    // made in the table too.
    const char* Ansilove;  // what ansilove's picture shows there
    const char* Why;
};

std::ostream& operator<<(std::ostream& out, const DifferenceCase& c) { return out << c.Name; }

class AnsiloveDifferences : public testing::TestWithParam<DifferenceCase> {};

// Three things are checked at the probe: the compiler's cell is the expected one, the two pictures
// differ, and ansilove's picture shows what the table says. The last one keeps a case from passing
// because of some unrelated difference.
TEST_P(AnsiloveDifferences, AreWhereAnsiloveDoesWhatAnsiSysDoesNot) {
    const DifferenceCase& c = GetParam();
    ASSERT_FALSE(std::string(ANSILOVE_PATH).empty()) << "ansilove is not installed";
    TestDirectory dir;
    const std::string path = dir.Write("case.ans", c.Input);
    ImportedDocument document;
    ImportFault fault;
    ASSERT_TRUE(ImportDocument(c.Input, DocumentFormat::Ansi, document, fault)) << fault.What;
    // Read from the grid directly, so this check does not depend on ansilove's drawing.
    EXPECT_EQ(document.Cells.At(c.Row, c.Column), c.Ours) << c.Why;

    AnsiloveCells names;
    std::string error;
    ASSERT_TRUE(names.Learn(dir, error)) << error;
    Picture theirs;
    Picture ours;
    ASSERT_TRUE(AnsilovePicture(path, dir.File("theirs.png"), false, theirs, error)) << error;
    // The cells go out without FoldBlinkBit, unlike in the test of the examples; the attributes in
    // this table stay below 80h.
    const std::string bin = dir.Write("ours.bin", EncodeBinWithSauce(document.Cells, false, std::nullopt));
    ASSERT_TRUE(AnsilovePicture(bin, dir.File("ours.png"), true, ours, error)) << error;
    // If ansilove's picture ends above the probe, Block gives black, so a missing row and a blank
    // one on black look the same here.
    const std::vector<uint32_t> theirBlock = theirs.Block(c.Row, c.Column);
    EXPECT_NE(theirBlock, ours.Block(c.Row, c.Column)) << c.Why;
    EXPECT_EQ(names.Name(theirBlock), c.Ansilove) << c.Why;
}

const std::string Esc = "\x1B[";

// Gives an empty string when `times` is zero or less.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// LineFeedAlone needs the CR at its end: without one, ImportDocument would read LF as a new line
// and the two would agree. In ClearScreenAfterScrolling, 30 lines leave the cursor on row 30 from
// 0 and the screen on rows 6 to 30, so clearing it leaves the L on row 0, where ansilove has the
// X.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiloveDifferences,
    testing::Values(
        DifferenceCase{"LineFeedAlone", "ab\ncd\r\n", 1, 2, Cell{'c', 0x07}, "all colour 00h",
                       "ansilove: LF also returns to column 1; ANSI.SYS: LF keeps the column"},
        DifferenceCase{"CarriageReturnAlone", "abc\rX", 0, 0, Cell{'X', 0x07}, "61h in 07h",
                       "ansilove: CR does nothing; ANSI.SYS: CR returns to column 1"},
        DifferenceCase{"TabOverColour", Esc + "44ma\tb", 0, 3, Cell{' ', 0x17}, "all colour 00h",
                       "ansilove: TAB moves 8 columns on without drawing; ANSI.SYS: DOS draws blanks to the "
                       "next multiple of 8"},
        DifferenceCase{"ForwardToColumn80", Esc + "80Cx", 0, 79, Cell{'x', 0x07}, "all colour 00h",
                       "ansilove: a move right stops past column 80 and the next character wraps; ANSI.SYS: "
                       "it stops at column 80"},
        DifferenceCase{"PositionPastColumn80", Esc + "1;100Hx", 0, 79, Cell{'x', 0x07}, "all colour 00h",
                       "ansilove: the character goes to column 100, off the picture; ANSI.SYS: column 80"},
        DifferenceCase{"EraseToTheEndOfTheRow", Esc + "41m" + Esc + "K" + Esc + "0mx", 0, 5, Cell{' ', 0x47},
                       "all colour 00h", "ansilove: ESC[K is passed over; ANSI.SYS: clears in the attribute"},
        DifferenceCase{"ClearScreenAfterScrolling", Repeat("L\r\n", 30) + Esc + "2JX", 0, 0, Cell{'L', 0x07},
                       "58h in 07h",
                       "ansilove: ESC[2J throws away all that was drawn; ANSI.SYS: clears the screen, and the "
                       "rows that scrolled off it stay"},
        DifferenceCase{"DownPastTheBottomRow", Esc + "30BX", 24, 0, Cell{'X', 0x07}, "all colour 00h",
                       "ansilove: a move down has no bottom; ANSI.SYS: it stops at the screen's row 25"},
        DifferenceCase{"PositionAfterScrolling", Repeat("\r\n", 30) + Esc + "1;1HX", 6, 0, Cell{'X', 0x07},
                       "all colour 00h",
                       "ansilove: ESC[H counts rows from the top of the document; ANSI.SYS: from the top of "
                       "the screen, which has scrolled"},
        DifferenceCase{"Backspace", "ab\bX", 0, 1, Cell{'X', 0x07}, "62h in 07h",
                       "ansilove: BS is drawn as the character 08h; ANSI.SYS: BS moves back one column"},
        DifferenceCase{"DefaultForeground", Esc + "31m" + Esc + "39mx", 0, 0, Cell{'x', 0x07}, "78h in 04h",
                       "ansilove: SGR 39 is passed over; ANSI.SYS: SGR 39 is the default foreground, 7"},
        DifferenceCase{"WrapOff", Esc + "=7l" + std::string(80, 'a') + "b", 0, 79, Cell{'b', 0x07}, "61h in 07h",
                       "ansilove: ESC[=7l is passed over and the row wraps; ANSI.SYS: wrapping is off"}),
    [](const testing::TestParamInfo<DifferenceCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------- other formats

// The compiler's cells drawn as ansilove draws them: with `font` (16 bytes a
// glyph) or, when it is empty, ansilove's own glyphs; in the document's own
// palette or the VGA's; bit 7 a bright background, as ansilove draws these
// formats.
Picture DrawCells(const CellGrid& cells, const DocumentLook& look, const AnsiloveCells& glyphs) {
    Picture picture;
    picture.Width = cells.Width() * CellWidth;
    picture.Height = cells.Rows() * CellHeight;
    // Sized in advance because the pixels are stored by index below.
    picture.Rgb.assign(static_cast<size_t>(picture.Width) * picture.Height * 3, 0);
    // Either way 16 colours as RRGGBB, indexed by half an attribute.
    const std::array<uint32_t, 16> colours = look.Palette ? PaletteColours(*look.Palette) : VgaPalette;
    for (int row = 0; row < cells.Rows(); ++row) {
        for (int column = 0; column < cells.Width(); ++column) {
            const Cell cell = cells.At(row, column);
            for (int y = 0; y < CellHeight; ++y) {
                for (int x = 0; x < CellWidth; ++x) {
                    const bool on = look.Font ? (look.Font->Glyphs[cell.Character * 16u + y] & (0x80 >> x)) != 0
                                              : glyphs.Glyph(cell.Character)[static_cast<size_t>(y * CellWidth + x)];
                    // The background takes all four high bits, so 9Eh is colour 14 on colour 9,
                    // not a blinking 14 on 1.
                    const uint32_t rgb = colours[on ? cell.Attribute & 0x0F : cell.Attribute >> 4];
                    // The same layout that Picture::At reads. At 640 wide, row 1, column 2, y 3
                    // and x 4 give ((16 + 3) * 640 + 16 + 4) * 3 = 36540.
                    const size_t at = ((static_cast<size_t>(row) * CellHeight + y) * picture.Width +
                                       column * CellWidth + x) * 3;
                    picture.Rgb[at] = static_cast<uint8_t>(rgb >> 16);
                    picture.Rgb[at + 1] = static_cast<uint8_t>(rgb >> 8);
                    picture.Rgb[at + 2] = static_cast<uint8_t>(rgb);
                }
            }
        }
    }
    return picture;
}

struct FormatCase {
    const char* Name;
    const char* Extension;  // ansilove tells the format by it
    std::string File;
    DocumentFormat Format;  // as the compiler tells it
    int Rows;
    // Places count from 1, as KnownDifference has them.
    std::vector<KnownDifference> Differences;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.Name; }

// A file read by the compiler and by ansilove, both pictures, and the
// compiler's document.
struct BothReadings {
    ImportedDocument Document;
    Picture Theirs;
    Picture Ours;
};

// Returns void because gtest's ASSERT macros leave the function with a plain return. They leave
// only this helper, not the test, so the caller must ask HasFatalFailure before it uses `both`.
void ReadBoth(const std::string& name, const std::string& file, DocumentFormat format, BothReadings& both) {
    ASSERT_FALSE(std::string(ANSILOVE_PATH).empty()) << "ansilove is not installed";
    TestDirectory dir;
    const std::string path = dir.Write(name, file);
    // The name carries the extension and the file is on disk under it, so that ansilove can tell
    // the format as well.
    const FormatChoice choice = DetectFormat(path, file);
    ASSERT_FALSE(choice.Refused.has_value()) << choice.Refused->What;
    // Compared as text, so that a failure shows the formats' names.
    ASSERT_EQ(FormatName(choice.Format), std::string(FormatName(format)));
    ImportFault fault;
    ASSERT_TRUE(ImportDocument(file, choice.Format, both.Document, fault)) << DescribeFault(path, fault);
    AnsiloveCells glyphs;
    std::string error;
    ASSERT_TRUE(glyphs.Learn(dir, error)) << error;
    ASSERT_TRUE(AnsilovePicture(path, dir.File("theirs.png"), false, both.Theirs, error)) << error;
    // Drawn here rather than through a BIN, so that the document's own font and palette are used.
    both.Ours = DrawCells(both.Document.Cells, both.Document.Look, glyphs);
}

class AnsiloveFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(AnsiloveFormats, DrawTheSameCellsAsAnsilove) {
    const FormatCase& c = GetParam();
    BothReadings both;
    ReadBoth(std::string("case.") + c.Extension, c.File, c.Format, both);
    // After a failure in ReadBoth the pictures may be empty, and reading pixels from them would go
    // out of range.
    if (HasFatalFailure()) return;
    EXPECT_EQ(both.Document.Cells.Rows(), c.Rows);
    EXPECT_EQ(both.Theirs.Width, both.Ours.Width);
    EXPECT_EQ(both.Theirs.Height, both.Ours.Height) << "ansilove reads " << both.Theirs.Height / CellHeight << " rows";

    std::map<std::pair<int, int>, const char*> known;
    for (const KnownDifference& d : c.Differences) known[{d.Row, d.Column}] = d.Why;
    std::ostringstream unexplained;
    std::set<std::pair<int, int>> found;
    // The greater height is used here: rows that one picture lacks are compared as black, so a
    // drawn row that the other reader missed shows up as differing cells.
    const int rows = std::max(both.Theirs.Height, both.Ours.Height) / CellHeight;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < both.Document.Cells.Width(); ++column) {
            if (both.Theirs.Block(row, column) == both.Ours.Block(row, column)) continue;
            // Known differences are recorded too, for the check after the loops.
            found.insert({row + 1, column + 1});
            if (known.count({row + 1, column + 1}) == 0 && found.size() <= 20) {
                const Cell cell = both.Document.Cells.At(row, column);
                unexplained << "row " << row + 1 << ", column " << column + 1 << ": the compiler draws "
                            << HexByte(cell.Character) << " in " << HexByte(cell.Attribute) << "\n";
            }
        }
    }
    EXPECT_EQ(unexplained.str(), "");
    for (const auto& [place, why] : known) {
        EXPECT_TRUE(found.count(place)) << "row " << place.first << ", column " << place.second
                                        << " was expected to differ: " << why;
    }
}

using namespace art_fixtures;

// Rows of art in every attribute: blocks, shades and letters.
std::vector<Cell> ArtCells(int rows) {
    std::vector<Cell> cells;
    for (int i = 0; i < rows * 80; ++i) {
        // The list has no @ and none of 01h, 02h, 04h and 06h, which would start a code in one of
        // the formats these cells are written in.
        const uint8_t characters[] = {0xDB, 0xB0, 0xB1, 0xB2, 'A', 'z', 0xC4, 0x03, '#', ' '};
        // Cell 81, the second of row 1, gets character 81 % 10 = 1, B0h, and attribute 81 * 37 + 1
        // = 2998, of which the low byte is B6h. The step of 37 is odd, so the foreground runs
        // through all 16 colours in any 16 cells of a row.
        cells.push_back(Cell{characters[i % 10], static_cast<uint8_t>((i * 37 + i / 80) & 0xFF)});
    }
    return cells;
}

// The PCBoard form of `cells`: an @X code wherever the attribute changes.
std::string PcboardOf(const std::vector<Cell>& cells) {
    std::string out;
    // No attribute equals -1, so the first cell gets its code even when it is 00h.
    int attribute = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].Attribute != attribute) {
            attribute = cells[i].Attribute;
            const char* digits = "0123456789ABCDEF";
            out += std::string("@X") + digits[attribute >> 4] + digits[attribute & 0x0F];
        }
        // No line ends are written; a new row starts because 80 characters fill the one before.
        out += static_cast<char>(cells[i].Character);
    }
    return out;
}

// Six-bit colours that 8 bits show exactly (v << 2 | v >> 4), for TundraDraw
// files whose own colours are its palette.
constexpr uint32_t Plum = 0x824182, Moss = 0x418241, Sand = 0xC3C382, Rust = 0xC34100;

// Writes both colours with each cell, so the drawing does not depend on the colours a reader
// starts with.
std::string TundraOf(const std::vector<Cell>& cells, const std::array<uint32_t, 16>& colours) {
    std::string out = TundraHeader();
    for (const Cell& cell : cells) {
        // Attribute 1Fh becomes colours[15] for the foreground and colours[1] for the background.
        out += TundraBoth(static_cast<char>(cell.Character), colours[cell.Attribute & 0x0F], colours[cell.Attribute >> 4]);
    }
    return out;
}

// Entries 1, 2, 4 and 10 differ from the VGA's. They survive the cut to six bits: 82h is 32 << 2 |
// 32 >> 4 = 130, and 41h is 16 << 2 | 16 >> 4 = 65.
constexpr std::array<uint32_t, 16> OwnColours24 = {0x000000, Plum,     Moss,     0x00AAAA, Rust,     0xAA00AA,
                                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, Sand,     0x55FFFF,
                                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Colours the DAC takes, 6 bits each, with some of the VGA's changed.
std::string OwnDacColours() {
    std::string colours = VgaColours();
    // Three bytes an entry, so entry 1 starts at byte 3, entry 6 at 18 and entry 14 at 42. Three
    // bytes replace three, which keeps the later entries in place.
    colours.replace(1 * 3, 3, std::string("\x20\x10\x20", 3));
    colours.replace(6 * 3, 3, std::string("\x30\x30\x20", 3));
    // The length has to be given because the last byte is 00h, where a plain C string would end.
    colours.replace(14 * 3, 3, std::string("\x3F\x10\x00", 3));
    return colours;
}

std::string IceDrawOf(const std::vector<Cell>& cells) {
    // Each row as a run of its first 20 cells and pairs for the rest.
    std::string stored;
    for (size_t row = 0; row < cells.size() / 80; ++row) {
        // The run repeats the row's first cell 20 times, so cells 1 to 19 of `cells` do not appear
        // in the file. With the 60 pairs that follow, the row has its 80 cells.
        stored += IceDrawRun(20, cells[row * 80]);
        stored += CellBytes(std::vector<Cell>(cells.begin() + static_cast<std::ptrdiff_t>(row * 80 + 20),
                                              cells.begin() + static_cast<std::ptrdiff_t>(row * 80 + 80)));
    }
    return IceDraw(80, static_cast<int>(cells.size() / 80), stored, OwnDacColours());
}

// TundraDraw with 17 colours: the 17th, on the last two cells, is drawn in
// the nearest of the 16.
std::string TundraOf17() {
    // Two full rows put the extra cells at row 3, columns 1 and 2, where the table expects its
    // differences. They also use all 16 foreground colours before the 17th arrives.
    std::vector<Cell> cells = ArtCells(2);
    std::string file = TundraOf(cells, OwnColours24);
    // The second # has no colour of its own and is drawn in the one set just before it.
    return file + TundraBoth('#', 0x828282, 0x000000) + "#";
}

// The attributes from ArtCells go above 7Fh, so these files also show that bit 7 is read as a
// bright background. In PcboardLineEnds the third of the 4 rows is empty.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, AnsiloveFormats,
    testing::Values(
        FormatCase{"PcboardInEveryAttribute", "pcb", PcboardOf(ArtCells(6)), DocumentFormat::Pcboard, 6, {}},
        FormatCase{"PcboardLineEnds", "pcb", "@X1Fone\r\n@X4Etwo\r\n\r\n@X0Afour", DocumentFormat::Pcboard, 4, {}},
        FormatCase{"TundraInTheVgaColours", "tnd", TundraOf(ArtCells(5), VgaPalette), DocumentFormat::TundraDraw, 5, {}},
        FormatCase{"TundraInItsOwnColours", "tnd", TundraOf(ArtCells(5), OwnColours24), DocumentFormat::TundraDraw, 5, {}},
        FormatCase{"TundraIn17Colours", "tnd", TundraOf17(), DocumentFormat::TundraDraw, 3,
                   {{3, 1, "the 17th colour, 828282h, is drawn in the nearest of the 16 (AAAAAAh)"},
                    {3, 2, "the 17th colour, 828282h, is drawn in the nearest of the 16 (AAAAAAh)"}}},
        FormatCase{"IceDrawRunsFontAndPalette", "idf", IceDrawOf(ArtCells(4)), DocumentFormat::IceDraw, 4, {}},
        FormatCase{"ArtWorxFontAndPalette", "adf", ArtWorx(CellBytes(ArtCells(4)), OwnDacColours()),
                   DocumentFormat::ArtWorx, 4, {}}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.Name; });

// Where ansilove reads these formats otherwise than the compiler, shown on
// small files: the cell at the probe as the compiler reads it and as
// ansilove draws it.
struct FormatDifferenceCase {
    const char* Name;
    const char* Extension;
    std::string File;
    DocumentFormat Format;
    int Row;  // the probe, from 0
    int Column;
    Cell Ours;
    // A place that ansilove leaves undrawn is given here as a blank, because Block returns black
    // for it.
    Cell Theirs;  // drawn with the same glyphs and palette
    const char* Why;
};

std::ostream& operator<<(std::ostream& out, const FormatDifferenceCase& c) { return out << c.Name; }

class AnsiloveFormatDifferences : public testing::TestWithParam<FormatDifferenceCase> {};

// What ansilove read can be seen only in its picture, so the cell it is said to have read is drawn
// with DrawCells and the pixels are compared. AnsiloveCells::Name would not do here, as it knows
// just the learned glyphs and colours and not a file's own.
TEST_P(AnsiloveFormatDifferences, AreWhereAnsiloveReadsOtherwise) {
    const FormatDifferenceCase& c = GetParam();
    BothReadings both;
    ReadBoth(std::string("case.") + c.Extension, c.File, c.Format, both);
    if (HasFatalFailure()) return;
    EXPECT_EQ(both.Document.Cells.At(c.Row, c.Column), c.Ours) << c.Why;
    TestDirectory dir;
    AnsiloveCells glyphs;
    std::string error;
    ASSERT_TRUE(glyphs.Learn(dir, error)) << error;
    // Holds the one expected cell, in a grid as wide as the document; only that cell's block is
    // looked at.
    CellGrid theirs(both.Document.Cells.Width());
    theirs.Set(c.Row, c.Column, c.Theirs);
    EXPECT_EQ(both.Theirs.Block(c.Row, c.Column), DrawCells(theirs, both.Document.Look, glyphs).Block(c.Row, c.Column))
        << c.Why;
    // Fails once the two readers agree at the probe, which means the case should leave the table.
    EXPECT_NE(both.Theirs.Block(c.Row, c.Column), both.Ours.Block(c.Row, c.Column)) << c.Why;
}

// `start` must stand for exactly 3 cells in their stored form; the 77 dashes make up the rest of
// the row's 80.
std::string IceDrawRow(const std::string& start) {
    return IceDraw(80, 1, start + CellBytes(std::vector<Cell>(77, Cell{'-', 0x07})));
}

// In IceDrawCellOf01h the three pairs are plain cells to the compiler. Taken as a run, they read
// as the marker, the count 3 and the cell x in 4Eh, so ansilove shows an x in the first cell. In
// PcboardPosition column 10 is counted from 1, so the c is at 9 in the grid.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiloveFormatDifferences,
    testing::Values(
        FormatDifferenceCase{"PcboardLoneAt", "pcb", "a@b", DocumentFormat::Pcboard, 0, 1, {'@', 0x07}, {'b', 0x07},
                             "ansilove: an @ that starts no code is dropped; PCBoard: it is drawn"},
        FormatDifferenceCase{"PcboardAnsiSequence", "pcb", "\x1B[31mx", DocumentFormat::Pcboard, 0, 0, {'x', 0x04},
                             {0x1B, 0x07},
                             "ansilove: ESC is drawn as a character; PCBoard: sequences go on to the caller's ANSI "
                             "terminal, which draws in their colours"},
        FormatDifferenceCase{"PcboardPosition", "pcb", "ab@POS:10@c", DocumentFormat::Pcboard, 0, 9, {'c', 0x07},
                             {' ', 0x07}, "ansilove: @POS: is drawn as text; PCBoard: the cursor goes to column 10"},
        FormatDifferenceCase{"PcboardClearAfterDrawing", "pcb", "one\r\n@X1F@CLS@x", DocumentFormat::Pcboard, 0, 1,
                             {' ', 0x1F}, {' ', 0x07},
                             "ansilove: @CLS@ throws away what was drawn; PCBoard: the screen is cleared in the "
                             "colour set"},
        FormatDifferenceCase{"PcboardCarriageReturnAlone", "pcb", "abc\rX", DocumentFormat::Pcboard, 0, 0, {'X', 0x07},
                             {'a', 0x07}, "ansilove: CR does nothing; PCBoard: CR returns to column 1"},
        FormatDifferenceCase{"PcboardTabOverColour", "pcb", "@X1Fa\tb", DocumentFormat::Pcboard, 0, 3, {' ', 0x1F},
                             {' ', 0x07},
                             "ansilove: TAB moves 8 columns on without drawing; PCBoard: DOS draws blanks to the next "
                             "multiple of 8"},
        FormatDifferenceCase{"TundraPositionToTheLastRow", "tnd",
                             TundraHeader() + TundraBoth('a', 0xFFFFFF, 0x0000AA) + TundraPosition(2, 0) + "b",
                             DocumentFormat::TundraDraw, 2, 0, {'b', 0x1F}, {' ', 0x07},
                             "ansilove: after a move the picture ends a row too soon; TundraDraw: the row moved to "
                             "is drawn"},
        FormatDifferenceCase{"TundraCodeCharacterAfterAColour", "tnd",
                             TundraHeader() + TundraBoth('\x04', 0xFFFFFF, 0x0000AA) + TundraBoth('x', 0xFFFFFF, 0x0000AA),
                             DocumentFormat::TundraDraw, 0, 0, {0x04, 0x1F}, {'x', 0x1F},
                             "ansilove: a colour's character 01h, 02h, 04h or 06h is not drawn; TundraDraw: it is"},
        FormatDifferenceCase{"TundraBeforeAnyColour", "tnd", TundraHeader() + "ab", DocumentFormat::TundraDraw, 0, 0,
                             {'a', 0x07}, {' ', 0x07},
                             "ansilove: black on black until a colour is set; the compiler: light grey on black"},
        FormatDifferenceCase{"IceDrawCellOf01h", "idf", IceDrawRow(CellBytes({{0x01, 0x1F}, {0x03, 0x00}, {'x', 0x4E}})),
                             DocumentFormat::IceDraw, 0, 0, {0x01, 0x1F}, {'x', 0x4E},
                             "ansilove: 01h starts a run whatever follows; iCE Draw: only 01h 00h does"},
        FormatDifferenceCase{"ArtWorxLastRowNotWhole", "adf",
                             ArtWorx(CellBytes(std::vector<Cell>(80, Cell{'-', 0x1F})) + CellBytes({{'b', 0x1F}})),
                             DocumentFormat::ArtWorx, 1, 0, {'b', 0x1F}, {' ', 0x00},
                             "ansilove: a last row that is not whole is not drawn; the compiler fills it with blanks"}),
    [](const testing::TestParamInfo<FormatDifferenceCase>& info) { return info.param.Name; });

}  // namespace
