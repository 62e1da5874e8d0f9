// How a document's own look is read and carried into the pictures and the
// terminal text: SAUCE font names and letter spacing, --codepage, UTF-8
// text, an XBin's palette and fonts.
#include <gtest/gtest.h>

#include "host/codepage/code_page.h"
#include "host/compiler/compile_run.h"
#include "host/compiler/compiler_test_support.h"
#include "host/compiler/document_format.h"
#include "host/compiler/document_picture.h"
#include "host/compiler/terminal_export.h"
#include "host/picture/png_file.h"

namespace {

// A gtest ASSERT needs a function that returns void, so a failed import is reported here with the
// reader's fault text, and the test goes on with the document as it was left.
ImportedDocument Read(const std::string& file, DocumentFormat format, const ImportChoices& choices = {}) {
    ImportedDocument document;
    ImportFault fault;
    EXPECT_TRUE(ImportDocument(file, format, document, fault, choices)) << fault.What;
    return document;
}

// Each note ends in a line feed, so comparing with "" proves there are no notes, and a test that
// expects one note spells its text with "\n" at the end.
std::string Notes(const ImportedDocument& document) {
    std::string notes;
    for (const std::string& note : document.Notes) notes += note + "\n";
    return notes;
}

struct FontNameCase {
    const char* FontName;
    int CodePage;
    const char* Noted;  // part of a note, or "" for none
};

TEST(DocumentLook, TheSauceFontNameGivesTheCodePage) {
    // Two names may lead to one page, as both 866 rows do. A font of another height keeps its page
    // and earns a note, while a font from another machine falls back to 437 with a note.
    const FontNameCase cases[] = {
        {"IBM VGA", 437, ""},
        {"IBM VGA 850", 850, ""},
        {"IBM VGA 866", 866, ""},
        {"IBM VGA MIK", 866, ""},
        {"IBM EGA43 852", 852, "a font of 8 scan lines; the viewer shows its 25 rows in the 16-line font of code page 852"},
        {"Amiga Topaz 1+", 437, "is a font of another machine, which a VGA does not have: shown in code page 437's VGA font"},
        {"C64 PETSCII shifted", 437, "a font of another machine"},
    };
    for (const FontNameCase& c : cases) {
        const ImportedDocument document = Read(WithSauce("x", FontSauce(c.FontName)), DocumentFormat::Ansi);
        EXPECT_EQ(document.Look.CodePage, c.CodePage) << c.FontName;
        // An empty Noted demands that there be no notes at all; it does not skip the check.
        if (*c.Noted == 0) {
            EXPECT_EQ(Notes(document), "") << c.FontName;
        } else {
            EXPECT_NE(Notes(document).find(c.Noted), std::string::npos) << c.FontName << ": " << Notes(document);
        }
    }
    // With no page named, 437 stands but CodePageNamed stays false. The look then has no palette,
    // no font, the default page and no 8-dot spacing, so none of the conditions in ChangesVga
    // holds.
    const ImportedDocument none = Read(WithSauce("x", AnsiSauce(80)), DocumentFormat::Ansi);
    EXPECT_EQ(none.Look.CodePage, 437);
    EXPECT_FALSE(none.Look.CodePageNamed);
    EXPECT_FALSE(none.Look.ChangesVga());
}

// The note is about a conflict, so it needs both an option and a page named by the file. The
// second half gives the option alone: 850 is taken and nothing is said.
TEST(DocumentLook, TheOptionWinsOverTheFontNameAndSaysSo) {
    ImportChoices choices;
    choices.CodePage = 850;
    const ImportedDocument named = Read(WithSauce("x", FontSauce("IBM VGA 866")), DocumentFormat::Ansi, choices);
    EXPECT_EQ(named.Look.CodePage, 850);
    EXPECT_EQ(Notes(named), "code page 850 as --codepage says, not the SAUCE font name's 866\n");
    const ImportedDocument unnamed = Read("x", DocumentFormat::PlainText, choices);
    EXPECT_EQ(unnamed.Look.CodePage, 850);
    EXPECT_EQ(Notes(unnamed), "");
}

TEST(DocumentLook, TheSauceFlagsGiveTheLetterSpacing) {
    // The spacing sits in bits 1 and 2 of the flags: 02h is 8 dots and 04h is 9. The 03h case also
    // sets bit 0, the SAUCE flag for bright backgrounds, which must not disturb the spacing.
    const std::pair<uint8_t, LetterSpacing> cases[] = {{0x00, LetterSpacing::Unstated},
                                                       {0x02, LetterSpacing::EightDots},
                                                       {0x04, LetterSpacing::NineDots},
                                                       {0x03, LetterSpacing::EightDots}};
    for (const auto& [flags, spacing] : cases) {
        const ImportedDocument document = Read(WithSauce("x", AnsiSauce(80, flags)), DocumentFormat::Ansi);
        EXPECT_EQ(document.Look.Spacing, spacing) << int{flags};
    }
    // Eight dots alone count as a change, because the text mode's own cells are 9 dots wide.
    EXPECT_TRUE(Read(WithSauce("x", AnsiSauce(80, 0x02)), DocumentFormat::Ansi).Look.ChangesVga());
}

// Box drawing, ½ and ♥ in UTF-8, with a byte-order mark, are the codes of
// code page 437; the width counts characters, so 80 of them fill one row.
TEST(DocumentLook, Utf8TextIsReadAsCharacters) {
    // These four characters take 11 bytes and the loop adds 76 more characters of 3 bytes each: 80
    // characters in 239 bytes. Counted as bytes they would overflow the row, so the two rows
    // expected below show that characters are counted.
    std::string line = "\xE2\x95\x94\xE2\x95\x90\xC2\xBD\xE2\x99\xA5";  // ╔═½♥
    for (int i = 4; i < 80; ++i) line += "\xE2\x94\x80";                 // ─
    const ImportedDocument document = Read(std::string(ByteOrderMark) + line + "\r\nok\r\n", DocumentFormat::PlainText);
    ASSERT_EQ(document.Cells.Rows(), 2);
    // The first cell is the corner, so the byte-order mark has not become a cell of its own.
    EXPECT_EQ(document.Cells.At(0, 0).Character, 0xC9);
    EXPECT_EQ(document.Cells.At(0, 1).Character, 0xCD);
    EXPECT_EQ(document.Cells.At(0, 2).Character, 0xAB);
    // Plain text may yield a code below 20h, which ReadDocumentSource refuses in the source form.
    EXPECT_EQ(document.Cells.At(0, 3).Character, 0x03);
    EXPECT_EQ(document.Cells.At(0, 79).Character, 0xC4);
    EXPECT_EQ(document.Cells.At(1, 0).Character, 'o');
    EXPECT_EQ(Notes(document),
              "read as UTF-8, each character mapped to code page 437; --encoding=cp437 reads the bytes as they are\n");

    // The heart's three bytes become three cells when the option asks for bytes, and since that
    // was asked for there is no note.
    ImportChoices bytes;
    bytes.Encoding = TextEncoding::CodePageBytes;
    const ImportedDocument asBytes = Read("\xE2\x99\xA5\n", DocumentFormat::PlainText, bytes);
    EXPECT_EQ(asBytes.Cells.At(0, 0).Character, 0xE2);
    EXPECT_EQ(asBytes.Cells.At(0, 2).Character, 0xA5);
    EXPECT_EQ(Notes(asBytes), "");

    // Code page 437 art is not UTF-8, and ASCII reads the same either way.
    EXPECT_EQ(Read("\xC9\xCD\xBB\n", DocumentFormat::PlainText).Cells.At(0, 0).Character, 0xC9);
    EXPECT_EQ(Notes(Read("plain\n", DocumentFormat::PlainText)), "");

    // The mapping follows the chosen page: D0h 96h is U+0416, which is 86h in code page 866 and
    // has no place in 437.
    ImportChoices cyrillic;
    cyrillic.CodePage = 866;
    EXPECT_EQ(Read("\xD0\x96\n", DocumentFormat::PlainText, cyrillic).Cells.At(0, 0).Character, 0x86);
}

// Builds an XBin of 80 x 1 cells, uncompressed, with 16-line glyphs. `font` must hold 256 glyphs,
// or 512 when `extraFlags` has 10h, and `cells` 160 bytes, as nothing here checks their sizes.
std::string XBinWithLook(uint8_t extraFlags, const std::string& font, const std::string& cells) {
    // The length of 10 is given because the header holds zero bytes, at which a plain C string
    // would end. Flags 03h announce a palette and a font.
    std::string file = std::string("XBIN\x1A\x50\0\1\0\x10", 10) + static_cast<char>(0x03 | extraFlags);
    // Entry i is (63 - 4i, 4i, 21), so the 16 colours all differ and stay within the DAC's 0 to
    // 63: entry 0 is (63, 0, 21) and entry 15 is (3, 60, 21).
    for (int i = 0; i < 16; ++i) file += {static_cast<char>(63 - i * 4), static_cast<char>(i * 4), static_cast<char>(21)};
    return file + font + cells;
}

// A font whose glyph g is solid in its first `g` % 9 columns: tells the
// glyphs apart in a picture and shows the ninth column.
std::string StripedFont(int glyphs) {
    std::string font;
    for (int g = 0; g < glyphs; ++g) {
        const int columns = g >= 256 ? 8 : g % 9;
        // The shift binds before the mask: for 2 columns FF00h >> 2 is 3FC0h, whose low byte C0h
        // has its two leftmost dots set. 0 columns give 00h and 8 give FFh.
        font += std::string(16, static_cast<char>(0xFF00 >> columns & 0xFF));
    }
    return font;
}

// Packs a pixel as 0xRRGGBB, the form PaletteColours returns, so the two compare directly. It does
// not check its range, so x and y must lie inside the picture.
uint32_t Pixel(const std::vector<uint8_t>& rgb, int width, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<uint32_t>(rgb[at]) << 16 | rgb[at + 1] << 8 | rgb[at + 2];
}

TEST(DocumentLook, ThePictureDrawsTheDocumentsPaletteFontAndDots) {
    std::string cells;
    for (int column = 0; column < 80; ++column) cells += std::string{'\x04', '\x1F'};  // glyph 4 in 1Fh
    // A cell is two bytes, so offsets 2, 4 and 6 are columns 1, 2 and 3; column 0 keeps glyph 4.
    cells.replace(2, 2, std::string{'\xC8', '\x1F'});  // C8h: two columns (200 % 9)
    cells.replace(4, 2, std::string{'\xC5', '\x1F'});  // C5h: eight columns, a line-drawing code
    cells.replace(6, 2, std::string{'\x08', '\x1F'});  // 08h: eight columns, not one
    const ImportedDocument document = Read(XBinWithLook(0, StripedFont(256), cells), DocumentFormat::XBin);
    ASSERT_TRUE(document.Look.Palette && document.Look.Font);
    const std::array<uint32_t, 16> colours = PaletteColours(*document.Look.Palette);
    // DAC levels are spread over 8 bits: 63 becomes FFh, 21 becomes 55h, 3 becomes 0Ch and 60
    // becomes F3h.
    EXPECT_EQ(colours[0], 0xFF0055u);
    EXPECT_EQ(colours[15], 0x0CF355u);

    for (const LetterSpacing dots : {LetterSpacing::EightDots, LetterSpacing::NineDots}) {
        const PictureLook look = PictureLookOf(document.Look, dots);
        const int width = 80 * look.Screen.CellWidth();
        const std::vector<uint8_t> rgb = RenderDocument(document.Cells, look.Font, false, look.Screen);
        ASSERT_EQ(rgb.size(), static_cast<size_t>(width) * 16 * 3);
        const int cell = look.Screen.CellWidth();
        // Attribute 1Fh is colour 15 on colour 1. Glyph 4 fills dots 0 to 3, so dots 3 and 4
        // straddle its edge.
        EXPECT_EQ(Pixel(rgb, width, 3, 5), colours[15]) << "glyph 4's fourth column in the foreground";
        EXPECT_EQ(Pixel(rgb, width, 4, 5), colours[1]) << "its fifth in the background";
        EXPECT_EQ(Pixel(rgb, width, cell + 1, 0), colours[15]) << "C8h's second column";
        EXPECT_EQ(Pixel(rgb, width, cell + 2, 0), colours[1]);
        if (cell == 9) {
            // C5h lies in C0h-DFh, whose ninth dot copies the eighth. 08h has the same eight solid
            // dots but lies outside that range, so its dot 8 stays background.
            EXPECT_EQ(Pixel(rgb, width, 2 * 9 + 8, 0), colours[15]) << "C5h's ninth column repeats its eighth";
            EXPECT_EQ(Pixel(rgb, width, 3 * 9 + 7, 0), colours[15]);
            EXPECT_EQ(Pixel(rgb, width, 3 * 9 + 8, 0), colours[1]) << "08h's ninth column is background";
        }
    }
    // Neither the argument nor this file states a spacing, and PictureLookOf then draws 8 dots.
    EXPECT_EQ(PictureLookOf(document.Look, LetterSpacing::Unstated).Screen.CellWidth(), 8);
}

TEST(DocumentLook, WithTwoMapsBit3PicksTheSecondAndLosesItsBrightness) {
    std::string cells;
    // The character is 02h throughout and only attribute bit 3 differs: columns 0-39 show glyph 2,
    // and columns 40-79 show glyph 256 + 2 = 258.
    for (int column = 0; column < 80; ++column) cells += std::string{'\x02', column < 40 ? '\x07' : '\x0F'};
    const ImportedDocument document = Read(XBinWithLook(0x10, StripedFont(512), cells), DocumentFormat::XBin);
    const PictureLook look = PictureLookOf(document.Look, LetterSpacing::EightDots);
    ASSERT_TRUE(look.Screen.SecondMap.has_value());
    const std::vector<uint8_t> rgb = RenderDocument(document.Cells, look.Font, false, look.Screen);
    const std::array<uint32_t, 16> colours = PaletteColours(*document.Look.Palette);
    EXPECT_EQ(Pixel(rgb, 640, 1, 0), colours[7]) << "glyph 2 of the first map: two columns";
    EXPECT_EQ(Pixel(rgb, 640, 2, 0), colours[0]);
    // Dot 7 is background in glyph 2, so a foreground pixel here proves the second map was used.
    // Its colour is 15 without bit 3, which is 7.
    EXPECT_EQ(Pixel(rgb, 640, 40 * 8 + 7, 0), colours[7]) << "glyph 258 of the second: all eight, colour 15 as 7";
}

TEST(DocumentLook, TheTerminalTextUsesTheCodePageAndThePalette) {
    ImportChoices cyrillic;
    cyrillic.CodePage = 866;
    // 86h cannot start a UTF-8 sequence, so the bytes are taken as codes of page 866.
    const ImportedDocument document = Read("\x86\xC9\n", DocumentFormat::PlainText, cyrillic);
    const std::string text = EncodeTerminalText(document.Cells, false, document.Look);
    EXPECT_NE(text.find("\xD0\x96\xE2\x95\x94"), std::string::npos) << "Ж╔";

    std::string cells;
    for (int column = 0; column < 80; ++column) cells += std::string{'A', '\x0F'};
    const ImportedDocument xbin = Read(XBinWithLook(0, StripedFont(256), cells), DocumentFormat::XBin);
    const std::string coloured = EncodeTerminalText(xbin.Cells, false, xbin.Look);
    // The palette's colours go out as 24-bit sequences, 38;2 for the foreground and 48;2 for the
    // background: 0CF355h is 12;243;85 and FF0055h is 255;0;85.
    EXPECT_NE(coloured.find(";38;2;12;243;85;48;2;255;0;85m"), std::string::npos) << coloured.substr(0, 60);
}

TEST(DocumentLook, ThePngExportIsDrawnInTheDocumentsLook) {
    TestDirectory dir;
    std::string cells;
    for (int column = 0; column < 80; ++column) cells += std::string{'\x08', '\x1F'};
    const std::string art = dir.Write("own.xb", XBinWithLook(0, StripedFont(256), cells));
    for (const char* dots : {"--png-dots=8", "--png-dots=9"}) {
        const char* argv[] = {"nfo_compile", dots, "--png=" , nullptr};
        // "--png-dots=" is 11 characters, so index 11 is the digit, which also names the picture:
        // 8.png or 9.png. The string must outlive the parsing, because argv holds just a pointer
        // into it.
        const std::string png = "--png=" + dir.File(std::string(dots).substr(11) + ".png");
        argv[2] = png.c_str();
        argv[3] = art.c_str();
        CompileOptions options;
        std::string error;
        ASSERT_TRUE(ParseCompileOptions(4, argv, options, error)) << error;
        const CompileResult result = RunCompiler(options);
        ASSERT_EQ(result.Status, 0) << result.Faults;
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(ReadPng(png.substr(6), width, height, rgb, error)) << error;
        EXPECT_EQ(width, dots[11] == '8' ? 640 : 720);
        EXPECT_EQ(height, 16);
        EXPECT_EQ(Pixel(rgb, width, 7, 0), 0x0CF355u) << "glyph 8: eight columns in colour 15";
        // At 8 dots, x = 8 is the first dot of the next solid glyph. At 9 it is the blank ninth
        // column in colour 1, whose DAC levels (59, 4, 21) come out as EF1055h.
        EXPECT_EQ(Pixel(rgb, width, 8, 0), dots[11] == '8' ? 0x0CF355u : 0xEF1055u)
            << "the next cell, or the ninth column in colour 1";
    }
}

}  // namespace
