/*
 * Checks the glyph lookup and the two cell predicates. Single codes of page 437 run as separate
 * named tests, other pages are sampled, and the predicates are tried on all 256 codes.
 */
#include "host/terminal/glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GlyphCase {
    uint8_t Code;
    const char* Utf8;
};

// Two hex digits, for case names.
std::string HexByte(uint8_t code) {
    const char* digits = "0123456789ABCDEF";
    // High digit first: 7Fh gives "7F", so its test is named Code7F.
    return {digits[code >> 4], digits[code & 0x0F]};
}

class Glyphs : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, CodePage437AsUtf8) {
    // The cast makes the message show a number; a uint8_t would print as a character.
    EXPECT_EQ(GlyphText(GetParam().Code), GetParam().Utf8) << "code " << int(GetParam().Code);
}

// The graphic forms of the low codes and 7Fh; the empty glyphs as spaces.
INSTANTIATE_TEST_SUITE_P(
    Codes, Glyphs,
    testing::Values(GlyphCase{0x00, " "}, GlyphCase{0x01, "\u263A"}, GlyphCase{0x0D, "\u266A"},
                    GlyphCase{0x1E, "\u25B2"}, GlyphCase{0x1F, "\u25BC"}, GlyphCase{0x20, " "},
                    GlyphCase{'A', "A"}, GlyphCase{0x7F, "\u2302"}, GlyphCase{0x80, "\u00C7"},
                    GlyphCase{0xB0, "\u2591"}, GlyphCase{0xC4, "\u2500"}, GlyphCase{0xDB, "\u2588"},
                    GlyphCase{0xFA, "\u00B7"}, GlyphCase{0xFF, " "}),
    [](const testing::TestParamInfo<GlyphCase>& info) { return "Code" + HexByte(info.param.Code); });

TEST(Glyphs, AnotherCodePagesUpperHalf) {
    EXPECT_EQ(GlyphText(0x80, 866), "\u0410");
    EXPECT_EQ(GlyphText(0xC9, 866), "\u2554");
    // Low codes keep their graphic forms in page 866 too.
    EXPECT_EQ(GlyphText(0x01, 866), "\u263A");
    EXPECT_EQ(GlyphText(0xD5, 850), "\u0131");
    // Asking for 437 after the other pages shows that their tables stay apart: 80h differs between
    // 866 and 437.
    EXPECT_EQ(GlyphText(0x80, 437), "\u00C7");
}

TEST(Glyphs, BlankAndSolidCells) {
    // The counter is an int because a uint8_t would wrap to 0 after 255 and the loop would not
    // end.
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(IsBlankGlyph(static_cast<uint8_t>(code)), code == 0x00 || code == 0x20 || code == 0xFF) << code;
        EXPECT_EQ(IsSolidGlyph(static_cast<uint8_t>(code)), code == 0xDB) << code;
    }
}

}  // namespace
