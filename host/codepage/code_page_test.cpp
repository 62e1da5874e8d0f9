/*
 * Compares the built code page tables with Cp437ToUnicode, the default picture font and a console
 * font file installed on the system. It also tests the lookups by number and by character, in both
 * directions. The tests that load a font fail when it cannot be read.
 */
#include "host/codepage/code_page.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/cp437/cp437.h"
#include "host/picture/console_font.h"

namespace {

TEST(CodePages, CoverTheCommonOnesAndNameThemInOrder) {
    for (int number : {437, 850, 852, 866}) EXPECT_NE(FindCodePage(number), nullptr) << number;
    EXPECT_EQ(FindCodePage(1252), nullptr);
    EXPECT_EQ(FindCodePage(0), nullptr);
    const std::string list = CoveredCodePages();
    // rfind from position 0 can match only at the start, so this checks that 437 comes first.
    EXPECT_EQ(list.rfind("437, ", 0), 0u) << list;
    EXPECT_NE(list.find(" and "), std::string::npos) << list;
    // Strictly ascending order also rules out a number listed twice, whose second table
    // FindCodePage would never reach.
    for (size_t i = 1; i < CodePageTableCount; ++i) {
        EXPECT_LT(CodePageTables[i - 1].Number, CodePageTables[i].Number);
    }
}

// Code page 437's table is the one the rest of the tools use, and its font
// is the one the screen pictures are drawn with.
TEST(CodePages, CodePage437IsThePicturesOwn) {
    const CodePageTable& table = *FindCodePage(437);
    EXPECT_EQ(table.Unicode[0], U' ');
    for (int code = 1; code < 256; ++code) {
        EXPECT_EQ(table.Unicode[code], Cp437ToUnicode(static_cast<uint8_t>(code))) << code;
    }
    Font8x16 font;
    std::string error;
    ASSERT_TRUE(LoadDefaultFont(font, error)) << error;
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(0, memcmp(font.Glyphs[code].data(), &table.Font[code * 16], 16)) << "code " << code;
    }
}

TEST(CodePages, TheUpperHalfIsTheCodePagesOwnAndTheLowerHalf437s) {
    const CodePageTable& cyrillic = *FindCodePage(866);
    EXPECT_EQ(cyrillic.Unicode[0x80], U'А');
    EXPECT_EQ(cyrillic.Unicode[0xEF], U'я');
    EXPECT_EQ(cyrillic.Unicode[0xC9], U'╔');
    EXPECT_EQ(cyrillic.Unicode[0x03], U'♥');
    EXPECT_EQ(cyrillic.Unicode[0x7F], U'⌂');
    const CodePageTable& latin2 = *FindCodePage(852);
    EXPECT_EQ(latin2.Unicode[0xA5], U'ą');
    EXPECT_EQ(FindCodePage(850)->Unicode[0xD5], U'ı');

    ConsoleFontFile cyrillicFont;
    std::string error;
    ASSERT_TRUE(ReadConsoleFont("/usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz", cyrillicFont, error)) << error;
    const auto glyph = cyrillicFont.GlyphOf.find(U'Ж');
    ASSERT_NE(glyph, cyrillicFont.GlyphOf.end());
    // Code page 866 has this letter at 86h, so its glyph starts at byte 134 * 16 = 2144 of the
    // font.
    EXPECT_EQ(0, memcmp(cyrillicFont.Glyphs[glyph->second].data(), &cyrillic.Font[0x86 * 16], 16));
}

TEST(CodePages, EveryCharacterMapsBackAndHasAGlyph) {
    for (size_t i = 0; i < CodePageTableCount; ++i) {
        const CodePageTable& table = CodePageTables[i];
        for (int code = 1; code < 256; ++code) {
            // CodeOf returns the lowest matching code, which may differ from `code` when two codes
            // share a character; hence the characters are compared, not the codes.
            const int back = CodeOf(table, table.Unicode[code]);
            ASSERT_GE(back, 0) << table.Number << " code " << code;
            EXPECT_EQ(table.Unicode[back], table.Unicode[code]);
            // A0h is the no-break space, blank like U+0020. Any other character must have at least
            // one dot set.
            const bool blank = table.Unicode[code] == U' ' || table.Unicode[code] == 0xA0;
            bool empty = true;
            for (int line = 0; line < 16; ++line) empty = empty && table.Font[code * 16 + line] == 0;
            EXPECT_EQ(empty, blank) << table.Number << " code " << code;
        }
        EXPECT_EQ(CodeOf(table, U' '), 0x20);
        EXPECT_EQ(CodeOf(table, 0x4E00), -1);
    }
}

}  // namespace
