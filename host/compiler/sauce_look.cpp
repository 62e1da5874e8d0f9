/*
 * Takes from a SAUCE record what it says about the look of a document: the letter spacing from its
 * flags and the code page from its font name. A name is first checked against the prefixes of
 * other machines, then split into an IBM font and a code page, which must be one the program has a
 * font for. Unknown names and code pages are faults, while fonts that can only be approximated
 * leave a note and succeed. The look is changed only where the record says something, so the
 * caller's values stand otherwise.
 */
#include "host/compiler/sauce_look.h"

#include <string_view>

#include "host/codepage/code_page.h"
#include "host/cp437/cp437_text.h"

namespace {

// Offset of the font name within the record; added to the record's own place in the file, it makes
// faults point at the name.
constexpr size_t FontNameAt = 106;

// The IBM fonts the SAUCE format names, with the height of each in scan
// lines; "IBM VGA" is the 8x16 font of the 25-row mode.
struct IbmFont {
    std::string_view Name;
    int Height;
};
constexpr IbmFont IbmFonts[] = {
    {"IBM VGA", 16}, {"IBM VGA50", 8}, {"IBM VGA25G", 19}, {"IBM EGA", 14}, {"IBM EGA43", 8}};

// Code pages the format lists by name rather than number.
struct NamedCodePage {
    std::string_view Name;
    int Number;
};
constexpr NamedCodePage NamedCodePages[] = {{"KAM", 867}, {"MAZ", 667}, {"MIK", 866}};

// The space at the end is part of the prefix, so a name that merely begins with the same letters
// does not match.
constexpr std::string_view OtherMachines[] = {"Amiga ", "C64 ", "Atari "};

// Splits "IBM VGA 866" into its font and code page; 437 when none is given.
const IbmFont* SplitIbmName(const std::string& name, int& codePage) {
    // "IBM VGA" is also the start of "IBM VGA50" and "IBM VGA25G", so a matching prefix is not yet
    // a match. For "IBM VGA50 866" the first entry leaves "50 866", which does not begin with a
    // space, and the search goes on to the entry that leaves " 866".
    for (const IbmFont& font : IbmFonts) {
        const std::string_view text(name);
        if (text.substr(0, font.Name.size()) != font.Name) continue;
        const std::string_view rest = text.substr(font.Name.size());
        if (rest.empty()) {
            codePage = DefaultCodePage;
            return &font;
        }
        if (rest[0] != ' ' || rest.size() < 2) continue;
        const std::string_view page = rest.substr(1);
        for (const NamedCodePage& named : NamedCodePages) {
            if (page == named.Name) {
                codePage = named.Number;
                return &font;
            }
        }
        // Exactly three digits are accepted, so the conversion below cannot throw and gives at
        // most 999. Whether such a code page exists is left to the caller.
        if (page.size() != 3 || page.find_first_not_of("0123456789") != std::string_view::npos) continue;
        codePage = std::stoi(std::string(page));
        return &font;
    }
    return nullptr;
}

}  // namespace

bool ReadSauceLook(const SauceRecord& sauce, size_t recordAt, DocumentLook& look,
                   std::vector<std::string>& notes, ImportFault& fault) {
    const auto type = static_cast<SauceDataType>(sauce.DataType);
    const bool textFlags = (type == SauceDataType::Character && sauce.FileType <= SauceAnsimationFile) ||
                           type == SauceDataType::BinaryText;
    if (textFlags) {
        // Bits 1 and 2 of the flags hold the spacing: flags 02h give 1, eight dots, and 04h give
        // 2, nine dots. With 0 or 3 the spacing stays as the caller set it.
        const int spacing = sauce.Flags >> 1 & 3;
        if (spacing == 1) look.Spacing = LetterSpacing::EightDots;
        if (spacing == 2) look.Spacing = LetterSpacing::NineDots;
    }
    const std::string& name = sauce.FontName;
    // No name is no error: the code page is left alone and CodePageNamed is not set.
    if (name.empty()) return true;
    const std::string quoted = "\"" + Cp437ToUtf8(name) + "\"";
    // Has to come before the IBM names are tried, since none of them would match and the name
    // would become a fault instead of a note.
    for (std::string_view machine : OtherMachines) {
        if (std::string_view(name).substr(0, machine.size()) == machine) {
            notes.push_back("the SAUCE font name " + quoted + " is a font of another machine, which a VGA "
                            "does not have: shown in code page 437's VGA font");
            return true;
        }
    }
    int codePage = 0;
    const IbmFont* font = SplitIbmName(name, codePage);
    if (font == nullptr) {
        fault = ImportFault::AtByte(recordAt + FontNameAt,
                                    "the SAUCE font name " + quoted +
                                        " is none that the SAUCE format lists: expected \"IBM VGA\" or "
                                        "\"IBM VGA\" and a code page (\"IBM VGA 850\"), or another of its "
                                        "IBM, Amiga, C64 or Atari fonts");
        return false;
    }
    // Tested before the look takes the code page, so a refused one is never stored; a spacing read
    // above stays set even then.
    if (FindCodePage(codePage) == nullptr) {
        fault = ImportFault::AtByte(recordAt + FontNameAt,
                                    "the SAUCE font name " + quoted + " asks for code page " +
                                        std::to_string(codePage) +
                                        ", which this tool has no font for; it has code pages " +
                                        CoveredCodePages());
        return false;
    }
    look.CodePage = codePage;
    look.CodePageNamed = true;
    // A font of another height still succeeds, since its code page can be kept: "IBM VGA50 850"
    // sets 850 and notes its 8 scan lines.
    if (font->Height != LookFontHeight) {
        notes.push_back("the SAUCE font name " + quoted + " is a font of " + std::to_string(font->Height) +
                        " scan lines; the viewer shows its 25 rows in the 16-line font of code page " +
                        std::to_string(codePage));
    }
    return true;
}
