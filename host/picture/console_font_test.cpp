#include "host/picture/console_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/cp437/utf8.h"
#include "tests/support/test_directory.h"

namespace {

using Glyph = std::array<uint8_t, GlyphHeight>;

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


struct FontFormat {
    const char* Name;
    bool Psf2;
    bool Gzip;
};

void PrintTo(const FontFormat& c, std::ostream* out) { *out << c.Name; }

class FontFile : public testing::TestWithParam<FontFormat> {};

TEST_P(FontFile, PicksTheMappedGlyphAndReportsStandIns) {
    TestDirectory dir;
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
    TestDirectory dir;
    const std::string path = dir.File("whole.gz");
    WriteBytes(path, bytes, true);
    const std::string compressed = ReadFileBytes(path);
    return std::vector<uint8_t>(compressed.begin(), compressed.begin() + static_cast<long>(compressed.size() / 2));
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
    TestDirectory dir;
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
    TestDirectory dir;
    const std::string path = dir.File("absent.psf.gz");
    Font8x16 font;
    std::string error;
    EXPECT_FALSE(LoadConsoleFont(path, font, error));
    EXPECT_EQ(error, path + ": cannot open: No such file or directory");
}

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
