#include "host/picture/screen_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "host/cp437/utf8.h"

namespace {

namespace fs = std::filesystem;

using Glyph = std::array<uint8_t, GlyphHeight>;

// A fresh directory for one test's files, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = testing::TempDir() + "screen_picture_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
        }
        Path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    std::string File(const std::string& name) const { return (Path / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    fs::path Path;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, bool gzip) {
    if (gzip) {
        gzFile file = gzopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())),
                  static_cast<int>(bytes.size()));
        ASSERT_EQ(gzclose(file), Z_OK);
    } else {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
    }
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// ------------------------------------------------------------ font fixtures

// A glyph that no other fixture glyph equals: every row is `tag`.
Glyph Tagged(uint8_t tag) {
    Glyph glyph;
    glyph.fill(tag);
    return glyph;
}

struct FixtureGlyph {
    Glyph Rows;
    std::vector<char32_t> Characters;  // what the Unicode table maps to it
};

// The glyphs of the fixture font, in file order. It lacks U+00A0 (so FFh
// takes the space), U+2554 ╔ (so C9h takes ┌) and U+263A ☺ (so 01h stays
// empty); U+2588 is named by two glyphs, of which the first counts.
std::vector<FixtureGlyph> FixtureGlyphs() {
    return {
        {Tagged(0x00), {U' '}},
        {Tagged(0x18), {U'A', 0x0391}},  // Latin and Greek capital A share it
        {Tagged(0xFF), {0x2588}},
        {Tagged(0x81), {0x2588}},
        {Tagged(0x1F), {0x250C}},
        {Tagged(0x66), {0x00E5}},
    };
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// PSF2 with the fixture glyphs; `height` other than 16 makes a wrong-size font.
std::vector<uint8_t> Psf2Font(uint32_t height = GlyphHeight, bool unicodeTable = true) {
    const std::vector<FixtureGlyph> glyphs = FixtureGlyphs();
    std::vector<uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
    AppendLe32(out, 0);                    // version
    AppendLe32(out, 32);                   // header size
    AppendLe32(out, unicodeTable ? 1 : 0);  // flags
    AppendLe32(out, static_cast<uint32_t>(glyphs.size()));
    AppendLe32(out, height);  // bytes per glyph
    AppendLe32(out, height);
    AppendLe32(out, 8);
    for (const FixtureGlyph& glyph : glyphs) {
        for (uint32_t row = 0; row < height; ++row) {
            out.push_back(glyph.Rows[row % GlyphHeight]);
        }
    }
    if (unicodeTable) {
        for (const FixtureGlyph& glyph : glyphs) {
            std::string characters;
            for (char32_t c : glyph.Characters) {
                AppendUtf8(characters, c);
            }
            out.insert(out.end(), characters.begin(), characters.end());
            out.push_back(0xFF);
        }
    }
    return out;
}

// PSF1 with the fixture glyphs padded out to 256, the rest mapped to nothing.
std::vector<uint8_t> Psf1Font() {
    const std::vector<FixtureGlyph> glyphs = FixtureGlyphs();
    std::vector<uint8_t> out = {0x36, 0x04, 0x02, GlyphHeight};
    for (size_t i = 0; i < 256; ++i) {
        const Glyph rows = i < glyphs.size() ? glyphs[i].Rows : Tagged(0x55);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    for (size_t i = 0; i < 256; ++i) {
        if (i < glyphs.size()) {
            for (char32_t c : glyphs[i].Characters) {
                out.push_back(static_cast<uint8_t>(c));
                out.push_back(static_cast<uint8_t>(c >> 8));
            }
        }
        out.push_back(0xFF);
        out.push_back(0xFF);
    }
    return out;
}

// ------------------------------------------------------------ the real font

int LitRows(const Glyph& glyph) {
    return static_cast<int>(std::count(glyph.begin(), glyph.end(), 0xFF));
}

class DefaultFont : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadConsoleFont(DefaultConsoleFontPath(), Font, error, &Missing)) << error;
    }
    Font8x16 Font;
    std::vector<uint8_t> Missing;
};

TEST_F(DefaultFont, DrawsBlocksAndLinesWhereCp437HasThem) {
    const Glyph& full = Font.Glyphs[0xDB];
    const Glyph& space = Font.Glyphs[0x20];
    const Glyph& null = Font.Glyphs[0x00];
    for (int row = 0; row < GlyphHeight; ++row) {
        EXPECT_EQ(full[row], 0xFF) << "DBh row " << row;
        EXPECT_EQ(space[row], 0x00) << "20h row " << row;
        EXPECT_EQ(null[row], 0x00) << "00h row " << row;
        // │ B3h: the same vertical stroke on every row.
        EXPECT_EQ(Font.Glyphs[0xB3][row], Font.Glyphs[0xB3][0]) << "B3h row " << row;
    }
    EXPECT_NE(Font.Glyphs[0xB3][0], 0x00);

    // ▀ DFh: about the upper half lit in full rows, the rest dark; ▄ DCh
    // about the lower half.
    const int upper = LitRows(Font.Glyphs[0xDF]);
    const int lower = LitRows(Font.Glyphs[0xDC]);
    EXPECT_TRUE(upper >= 7 && upper <= 9) << upper;
    EXPECT_TRUE(lower >= 7 && lower <= 9) << lower;
    for (int row = 0; row < GlyphHeight; ++row) {
        EXPECT_EQ(Font.Glyphs[0xDF][row], row < upper ? 0xFF : 0x00) << "DFh row " << row;
        EXPECT_EQ(Font.Glyphs[0xDC][row], row >= GlyphHeight - lower ? 0xFF : 0x00)
            << "DCh row " << row;
    }

    // ─ C4h: one or two full-width rows and nothing else.
    int lineRows = 0;
    for (uint8_t bits : Font.Glyphs[0xC4]) {
        EXPECT_TRUE(bits == 0x00 || bits == 0xFF) << int{bits};
        lineRows += bits == 0xFF;
    }
    EXPECT_GE(lineRows, 1);
    EXPECT_LE(lineRows, 2);

    EXPECT_NE(Font.Glyphs['A'], space);
    EXPECT_NE(Font.Glyphs['A'], Font.Glyphs['B']);
}

TEST_F(DefaultFont, HasEveryBoxBlockAndMathCharacter) {
    for (uint8_t code : Missing) {
        EXPECT_TRUE(code < 0xB0) << "the default font lacks CP437 code " << std::hex
                                 << int{code};
    }
}

// ------------------------------------------------------------ font files

struct FontFormat {
    const char* Name;
    bool Psf2;
    bool Gzip;
};

void PrintTo(const FontFormat& c, std::ostream* out) { *out << c.Name; }

class FontFile : public testing::TestWithParam<FontFormat> {};

TEST_P(FontFile, PicksTheMappedGlyphAndReportsStandIns) {
    TempDir dir;
    const std::string path = dir.File("font.psf");
    WriteBytes(path, GetParam().Psf2 ? Psf2Font() : Psf1Font(), GetParam().Gzip);

    Font8x16 font;
    std::string error;
    std::vector<uint8_t> missing;
    ASSERT_TRUE(LoadConsoleFont(path, font, error, &missing)) << error;

    EXPECT_EQ(font.Glyphs['A'], Tagged(0x18));
    EXPECT_EQ(font.Glyphs[0xDB], Tagged(0xFF));  // the first of two glyphs for █
    EXPECT_EQ(font.Glyphs[0x86], Tagged(0x66));  // å
    EXPECT_EQ(font.Glyphs[0xDA], Tagged(0x1F));  // ┌ itself
    EXPECT_EQ(font.Glyphs[0xC9], Tagged(0x1F));  // ╔ drawn as ┌
    EXPECT_EQ(font.Glyphs[0xFF], Tagged(0x00));  // no-break space drawn as space
    EXPECT_EQ(font.Glyphs[0x01], Glyph{});       // ☺: nothing to stand in
    EXPECT_EQ(font.Glyphs['B'], Glyph{});

    // 00h is blank by nature, so its glyph is not a stand-in.
    const auto has = [&](uint8_t code) {
        return std::find(missing.begin(), missing.end(), code) != missing.end();
    };
    EXPECT_FALSE(has(0x00));
    EXPECT_FALSE(has('A'));
    EXPECT_FALSE(has(0xDA));
    EXPECT_TRUE(has(0xC9));
    EXPECT_TRUE(has(0xFF));
    EXPECT_TRUE(has(0x01));
    EXPECT_TRUE(has('B'));
}

INSTANTIATE_TEST_SUITE_P(Formats, FontFile,
                         testing::Values(FontFormat{"Psf1", false, false},
                                         FontFormat{"Psf1Gzip", false, true},
                                         FontFormat{"Psf2", true, false},
                                         FontFormat{"Psf2Gzip", true, true}),
                         [](const testing::TestParamInfo<FontFormat>& info) {
                             return std::string(info.param.Name);
                         });

struct BadFont {
    const char* Name;
    std::vector<uint8_t> Bytes;  // the file as it is on disk
    const char* Complaint;  // what the error must say
};

void PrintTo(const BadFont& c, std::ostream* out) { *out << c.Name; }

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// A gzip stream that stops part way through its compressed data.
std::vector<uint8_t> CutGzip(const std::vector<uint8_t>& bytes) {
    TempDir dir;
    const std::string path = dir.File("whole.gz");
    WriteBytes(path, bytes, true);
    std::vector<uint8_t> compressed = ReadBytes(path);
    return Cut(compressed, compressed.size() / 2);
}

std::vector<BadFont> BadFonts() {
    const std::vector<uint8_t> psf2 = Psf2Font();
    const size_t glyphsEnd = 32 + FixtureGlyphs().size() * GlyphHeight;
    const std::string text = "this is a text file\n";
    return {
        {"Text", std::vector<uint8_t>(text.begin(), text.end()),
         "not a PSF1 or PSF2 console font"},
        {"Empty", {}, "not a PSF1 or PSF2 console font"},
        {"HeaderCut", Cut(psf2, 20), "PSF2 header cut short"},
        {"GlyphsCut", Cut(psf2, glyphsEnd - 5), "PSF2 glyphs cut short"},
        {"TableCut", Cut(psf2, glyphsEnd + 3), "Unicode table cut short at glyph"},
        {"Psf1TableCut", Cut(Psf1Font(), 4 + 256 * 16 + 9),
         "PSF1 Unicode table cut short at glyph"},
        {"GzipCut", CutGzip(psf2), "cannot read"},
        {"Height14", Psf2Font(14), "is 8x14, expected 8x16"},
        {"NoUnicodeTable", Psf2Font(GlyphHeight, false), "has no Unicode table"},
    };
}

class BadFontFile : public testing::TestWithParam<BadFont> {};

TEST_P(BadFontFile, IsRefusedSayingWhatIsWrong) {
    TempDir dir;
    const std::string path = dir.File("bad.psf");
    WriteBytes(path, GetParam().Bytes, false);

    Font8x16 font;
    std::string error;
    EXPECT_FALSE(LoadConsoleFont(path, font, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().Complaint), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFontFile, testing::ValuesIn(BadFonts()),
                         [](const testing::TestParamInfo<BadFont>& info) {
                             return std::string(info.param.Name);
                         });

TEST(LoadConsoleFont, RefusesAFileThatIsNotThere) {
    TempDir dir;
    const std::string path = dir.File("absent.psf.gz");
    Font8x16 font;
    std::string error;
    EXPECT_FALSE(LoadConsoleFont(path, font, error));
    EXPECT_EQ(error, path + ": cannot open: No such file or directory");
}

// ------------------------------------------------------------ drawing

uint32_t PixelAt(const std::vector<uint8_t>& rgb, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * ScreenWidth + x) * 3;
    return uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
}

// Glyph 41h has a different pattern on each row: row r lights pixel r % 8
// and, from row 8 on, pixel 7 as well. Every other glyph is empty.
Font8x16 RowPatternFont() {
    Font8x16 font{};
    for (int row = 0; row < GlyphHeight; ++row) {
        font.Glyphs[0x41][row] = static_cast<uint8_t>((0x80 >> (row % 8)) | (row >= 8 ? 0x01 : 0));
    }
    return font;
}

struct AttributeCase {
    const char* Name;
    uint8_t Attribute;
    uint32_t Foreground;
    uint32_t Background;
};

void PrintTo(const AttributeCase& c, std::ostream* out) { *out << c.Name; }

class RenderAttribute : public testing::TestWithParam<AttributeCase> {};

TEST_P(RenderAttribute, PaintsGlyphPixelsInForegroundAndTheRestInBackground) {
    const AttributeCase& c = GetParam();
    ScreenScan screen{};
    // Scan line 123 shows glyph row 2 (pixel 2 lit) of an A at column 37.
    const int line = 123;
    const int column = 37;
    screen[line].GlyphRow = 2;
    screen[line].Cells[column * 2] = 0x41;
    screen[line].Cells[column * 2 + 1] = c.Attribute;

    const std::vector<uint8_t> rgb = RenderScreen(screen, RowPatternFont());
    ASSERT_EQ(rgb.size(), size_t{640 * 400 * 3});
    for (int x = 0; x < GlyphWidth; ++x) {
        EXPECT_EQ(PixelAt(rgb, column * 8 + x, line), x == 2 ? c.Foreground : c.Background)
            << "pixel " << x;
    }
    // The neighbouring cells and scan lines hold 00h on black.
    EXPECT_EQ(PixelAt(rgb, column * 8 - 1, line), 0x000000u);
    EXPECT_EQ(PixelAt(rgb, column * 8 + 8, line), 0x000000u);
    EXPECT_EQ(PixelAt(rgb, column * 8 + 2, line - 1), 0x000000u);
    EXPECT_EQ(PixelAt(rgb, column * 8 + 2, line + 1), 0x000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, RenderAttribute,
    testing::Values(AttributeCase{"YellowOnBlue", 0x1E, 0xFFFF55, 0x0000AA},
                    AttributeCase{"BrownOnBlack", 0x06, 0xAA5500, 0x000000},
                    AttributeCase{"BlackOnGrey", 0x70, 0x000000, 0xAAAAAA},
                    AttributeCase{"BlinkingLightRedOnBlue", 0x9C, 0xFF5555, 0x0000AA},
                    AttributeCase{"BlinkingWhiteOnCyan", 0xBF, 0xFFFFFF, 0x00AAAA},
                    AttributeCase{"DarkGreyOnMagenta", 0x58, 0x555555, 0xAA00AA}),
    [](const testing::TestParamInfo<AttributeCase>& info) {
        return std::string(info.param.Name);
    });

TEST(RenderScreen, EachScanLineDrawsItsOwnCellsAndGlyphRow) {
    // The same A in column 0 of every scan line, white on black, with the
    // glyph row counting down from 15 so that no line matches its position;
    // rows past the glyph show background only.
    ScreenScan screen{};
    for (int line = 0; line < ScreenScanLines; ++line) {
        screen[line].Cells[0] = 0x41;
        screen[line].Cells[1] = 0x0F;
        screen[line].GlyphRow = static_cast<uint8_t>(15 - line % 20);
    }
    const std::vector<uint8_t> rgb = RenderScreen(screen, RowPatternFont());
    for (int line = 0; line < ScreenScanLines; ++line) {
        const int row = 15 - line % 20;
        for (int x = 0; x < GlyphWidth; ++x) {
            const bool lit = row >= 0 && (x == row % 8 || (row >= 8 && x == 7));
            ASSERT_EQ(PixelAt(rgb, x, line), lit ? 0xFFFFFFu : 0x000000u)
                << "scan line " << line << " glyph row " << row << " pixel " << x;
        }
    }
}

// ------------------------------------------------------------ PNG files

std::vector<uint8_t> NoisePicture(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    uint32_t state = 12345;
    for (uint8_t& byte : rgb) {
        state = state * 1103515245 + 12345;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return rgb;
}

TEST(Png, WrittenPictureReadsBackExactly) {
    TempDir dir;
    const std::string path = dir.File("noise.png");
    const std::vector<uint8_t> picture = NoisePicture(37, 23);
    std::string error;
    ASSERT_TRUE(WritePng(path, 37, 23, picture, error)) << error;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"noise.png"});

    int width = 0;
    int height = 0;
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadPng(path, width, height, read, error)) << error;
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 23);
    EXPECT_EQ(read, picture);
}

// Writes a 3x1 PNG of another colour type with libpng directly, as an
// emulator's capture would be: black, 204080h and white.
void WriteOtherPng(const std::string& path, int colorType, int depth) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 3, 1, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<uint8_t> row;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0x11, 0x11, 0x11}, {0, 0, 0}, {0x20, 0x40, 0x80}, {255, 255, 255}};
        png_set_PLTE(png, info, palette, 4);
        png_byte alpha[1] = {0};  // entry 0, unused, transparent
        png_set_tRNS(png, info, alpha, 1, nullptr);
        row = depth == 8 ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{0x6C};  // 01 10 11
    } else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        row = {0, 0, 0, 255, 0x20, 0x40, 0x80, 128, 255, 255, 255, 0};
    } else {
        row = {0, 0x80, 255};  // grey
    }
    png_write_info(png, info);
    png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    ASSERT_EQ(fclose(file), 0);
}

struct OtherPng {
    const char* Name;
    int ColorType;
    int Depth;
};

void PrintTo(const OtherPng& c, std::ostream* out) { *out << c.Name; }

class ReadOtherPng : public testing::TestWithParam<OtherPng> {};

TEST_P(ReadOtherPng, GivesRgbWithoutAlpha) {
    TempDir dir;
    const std::string path = dir.File("capture.png");
    WriteOtherPng(path, GetParam().ColorType, GetParam().Depth);
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::string error;
    ASSERT_TRUE(ReadPng(path, width, height, rgb, error)) << error;
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 0, 0x20, 0x40, 0x80, 255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadOtherPng,
                         testing::Values(OtherPng{"Palette8", PNG_COLOR_TYPE_PALETTE, 8},
                                         OtherPng{"Palette2", PNG_COLOR_TYPE_PALETTE, 2},
                                         OtherPng{"Rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8}),
                         [](const testing::TestParamInfo<OtherPng>& info) {
                             return std::string(info.param.Name);
                         });

TEST(ReadPng, RefusesWhatItCannotDecode) {
    TempDir dir;
    const std::string grey = dir.File("grey.png");
    WriteOtherPng(grey, PNG_COLOR_TYPE_GRAY, 8);
    const std::string text = dir.File("text.png");
    WriteBytes(text, {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g'}, false);
    const std::string whole = dir.File("whole.png");
    std::string error;
    ASSERT_TRUE(WritePng(whole, 64, 64, NoisePicture(64, 64), error)) << error;
    const std::string cut = dir.File("cut.png");
    const std::vector<uint8_t> bytes = ReadBytes(whole);
    WriteBytes(cut, Cut(bytes, bytes.size() / 2), false);

    const std::pair<std::string, std::string> cases[] = {
        {grey, "expected 8-bit RGB, RGBA or a palette"},
        {text, "not a PNG file"},
        {cut, "cannot read PNG"},
        {dir.File("absent.png"), "cannot open: No such file or directory"},
    };
    for (const auto& [path, complaint] : cases) {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
        error.clear();
        EXPECT_FALSE(ReadPng(path, width, height, rgb, error)) << path;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(complaint), std::string::npos) << error;
    }
}

TEST(WritePng, ReportsAMissingDirectoryAndLeavesNothing) {
    TempDir dir;
    const std::string path = dir.File("no such dir/picture.png");
    std::string error;
    EXPECT_FALSE(WritePng(path, 4, 4, NoisePicture(4, 4), error));
    EXPECT_EQ(error.rfind(path + ": cannot create ", 0), 0u) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_TRUE(dir.Names().empty());
}

TEST(WritePng, RefusesRgbOfTheWrongSize) {
    TempDir dir;
    const std::string path = dir.File("picture.png");
    std::string error;
    EXPECT_FALSE(WritePng(path, 4, 4, NoisePicture(4, 3), error));
    EXPECT_EQ(error, path + ": a 4x4 RGB picture has 48 bytes, given 36");
    EXPECT_TRUE(dir.Names().empty());
}

// A write that fails part way (here: the process may not make files past
// 4 KiB) leaves the earlier picture of that name as it was and no
// temporary file beside it.
TEST(WritePng, FailingPartWayKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("picture.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, 4, 4, NoisePicture(4, 4), error)) << error;
    const std::vector<uint8_t> before = ReadBytes(path);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WritePng(path, 640, 400, NoisePicture(640, 400), error);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(error.rfind(path + ": cannot write PNG: ", 0), 0u) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"picture.png"});
    EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace

namespace {

// The default font with its fillers draws the Nordic letters the Greek set
// lacks.
TEST(DefaultFontWithFillers, FillsTheCodesTheFirstFontLacks) {
    Font8x16 font;
    std::string error;
    std::vector<uint8_t> missing;
    ASSERT_TRUE(LoadDefaultFont(font, error, &missing)) << error;
    for (uint8_t code : {uint8_t{0x86}, uint8_t{0x8F}}) {
        int ink = 0;
        for (uint8_t row : font.Glyphs[code]) {
            ink += row != 0;
        }
        EXPECT_GT(ink, 4) << "code " << int(code);
        EXPECT_EQ(std::count(missing.begin(), missing.end(), code), 0);
    }
}

}  // namespace

namespace {

// `width` x `height` pixels, each a colour of the palette picked by its place.
std::vector<uint8_t> PalettePicture(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t colour = VgaPalette[(x * 7 + y * 3) % 16];
            rgb.push_back(static_cast<uint8_t>(colour >> 16));
            rgb.push_back(static_cast<uint8_t>(colour >> 8));
            rgb.push_back(static_cast<uint8_t>(colour));
        }
    }
    return rgb;
}

TEST(PalettePng, ReadsBackAsTheSamePixels) {
    TempDir dir;
    for (int width : {640, 3}) {
        const std::vector<uint8_t> rgb = PalettePicture(width, 21);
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
    TempDir dir;
    std::vector<uint8_t> rgb = PalettePicture(4, 4);
    rgb[5 * 3] = 0x12;
    std::string error;
    ASSERT_FALSE(WritePalettePng(dir.File("p.png"), 4, 4, rgb, VgaPalette, error));
    EXPECT_EQ(error, dir.File("p.png") + ": the picture has a colour that is not one of the 16");
    EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
