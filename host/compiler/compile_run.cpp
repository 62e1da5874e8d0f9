#include "host/compiler/compile_run.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "host/codepage/code_page.h"
#include "host/compiler/bin_export.h"
#include "host/cp437/cp437_text.h"
#include "host/compiler/document_picture.h"
#include "host/compiler/output_files.h"
#include "host/compiler/screen_width.h"
#include "host/compiler/terminal_export.h"
#include "host/picture/screen_picture.h"
#include "host/site/site_folder.h"
#include "host/site/site_page.h"
#include "host/viewer_file/dos_file_name.h"
#include "host/viewer_file/texts_file.h"
#include "host/viewer_file/viewer_exe.h"

namespace {

// Far larger than any art file; it keeps a wrong path (a disk image, say)
// from being read whole.
constexpr long MaxDocumentBytes = 64L << 20;
// Far larger than a bar title and the closing lines, with comments, take.
constexpr long MaxTextsFileBytes = 1L << 20;

// Reads the whole of file `path` ("-": standard input) into `bytes`,
// refusing it once it holds more than `limit` bytes, with `tooLarge`
// saying why that is too large.
bool ReadAtMost(const std::string& path, long limit, const std::string& tooLarge, std::string& bytes,
                std::string& error) {
    const bool standardInput = path == "-";
    FILE* file = standardInput ? stdin : fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot be read: " + strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
        if (bytes.size() > static_cast<size_t>(limit)) {
            if (!standardInput) fclose(file);
            error = path + ": larger than " + std::to_string(limit) + " bytes, " + tooLarge;
            return false;
        }
    }
    const bool failed = ferror(file) != 0;
    const int readErrno = errno;
    if (!standardInput) fclose(file);
    if (failed) {
        error = path + ": cannot be read: " + strerror(readErrno);
        return false;
    }
    return true;
}


std::string Quoted(const std::string& cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

std::string SauceLine(const SauceRecord& sauce) {
    std::string line = "  SAUCE:";
    line += " title " + (sauce.Title.empty() ? std::string("(none)") : Quoted(sauce.Title));
    line += ", author " + (sauce.Author.empty() ? std::string("(none)") : Quoted(sauce.Author));
    line += ", group " + (sauce.Group.empty() ? std::string("(none)") : Quoted(sauce.Group));
    if (!sauce.Comments.empty()) line += ", " + std::to_string(sauce.Comments.size()) + " comment lines";
    return line;
}

// What the viewer sets for the document's look: its palette, its own font
// or its code page's (none for code page 437, the VGA's own), 8-dot cells.
CarriedLook LookToCarry(const DocumentLook& look) {
    CarriedLook carried;
    if (look.Palette) {
        for (const DacColour& colour : *look.Palette) {
            carried.Palette.insert(carried.Palette.end(), {colour.Red, colour.Green, colour.Blue});
        }
    }
    if (look.Font) {
        carried.Font = look.Font->Glyphs;
    } else if (look.CodePage != DefaultCodePage) {
        const uint8_t* font = FindCodePage(look.CodePage)->Font;
        carried.Font.assign(font, font + LookFontGlyphs * LookFontHeight);
    }
    carried.EightDots = look.Spacing == LetterSpacing::EightDots;
    return carried;
}

// "its own palette, its own font of 512 characters, code page 866, 8-dot cells".
std::string LookLine(const DocumentLook& look) {
    std::string line;
    auto add = [&line](const std::string& part) { line += (line.empty() ? "" : ", ") + part; };
    if (look.Palette) add("its own palette");
    if (look.Font) add("its own font of " + std::to_string(look.Font->GlyphCount()) + " characters");
    if (look.CodePage != DefaultCodePage) add("code page " + std::to_string(look.CodePage));
    if (look.Spacing == LetterSpacing::EightDots) add("8-dot cells");
    return line;
}

bool HasBit7(const CellGrid& cells) {
    for (int row = 0; row < cells.Rows(); ++row) {
        for (int column = 0; column < cells.Width(); ++column) {
            if ((cells.At(row, column).Attribute & 0x80) != 0) return true;
        }
    }
    return false;
}

// A SAUCE text as the viewer's text writer can draw it: "@" starts a
// colour code there, so it is written "(at)".
std::string Drawable(const std::string& cp437) {
    std::string out;
    for (char c : cp437) out += c == '@' ? std::string("(at)") : std::string(1, c);
    return out;
}

// The closing lines that name a document by its SAUCE record: its title,
// then its author and group, each only when the record has it.
std::vector<std::string> SauceClosingLines(const std::optional<SauceRecord>& sauce) {
    std::vector<std::string> lines;
    if (!sauce) return lines;
    if (!sauce->Title.empty()) lines.push_back("@X07" + Drawable(sauce->Title));
    if (!sauce->Author.empty()) lines.push_back("@X08author@X07: @X03" + Drawable(sauce->Author) + "@X07");
    if (!sauce->Group.empty()) lines.push_back("@X08group@X07 : @X03" + Drawable(sauce->Group) + "@X07");
    return lines;
}

// What a viewer file's name may not do for DOS: hold it, or start it.
std::string DosNameWarnings(const std::string& exe) {
    const size_t slash = exe.rfind('/');
    const std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    std::string warnings;
    if (!IsDosName(name)) {
        warnings += exe + ": DOS cannot hold the name \"" + name + "\" (8 characters, a dot and 3, of A-Z, 0-9 and " +
                    "!#$%&'()-@^_`{}~); it sees the file as " + DosShortName(name) + "\n";
    }
    const std::string seen = DosShortName(name);
    const size_t dot = seen.rfind('.');
    if (dot == std::string::npos || seen.substr(dot) != ".EXE") {
        warnings += exe + ": DOS starts a program only from a name ending in .EXE\n";
    }
    return warnings;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    return ReadAtMost(path, MaxDocumentBytes, "far more than any document this tool reads", bytes, error);
}

bool ReadTextsFromFile(const std::string& path, ViewerTexts& texts, std::string& error) {
    std::string bytes;
    return ReadAtMost(path, MaxTextsFileBytes,
                      "far more than any texts file, which holds a bar title and closing lines", bytes, error) &&
           ReadTextsFile(path, bytes, texts, error);
}

std::string ImageDefinition(const std::vector<uint8_t>& image, bool brightBackgrounds) {
    std::string out =
        "// Generated by nfo_compile from the document source. Do not edit.\n"
        "#include \"host/loader/built_document.h\"\n\n"
        "const uint16_t DocumentImageBytes = " + std::to_string(image.size()) + ";\n"
        "const bool DocumentImageBrightBackgrounds = " + (brightBackgrounds ? "true" : "false") + ";\n"
        "const uint8_t DocumentImage[] = {\n";
    for (size_t i = 0; i < image.size(); ++i) {
        char byte[8];
        snprintf(byte, sizeof byte, "0x%02X,", image[i]);
        out += byte;
        if (i % 16 == 15) out += '\n';
    }
    return out + "};\n";
}

CompileResult RunCompiler(const CompileOptions& options) {
    CompileResult result;
    const std::string& path = options.Document;
    auto fail = [&](const std::string& fault) {
        result.Status = 1;
        result.Carried = CarriedData{};
        result.Faults += fault + "\n";
        result.StandardOutput.clear();
        result.Warnings.clear();
        return result;
    };
    auto note = [&](const std::string& line) {
        if (!options.Quiet) result.Report += path + ": " + line + "\n";
    };

    std::string bytes;
    std::string error;
    ViewerTexts texts = ProjectTexts();
    if (!options.Texts.empty()) {
        if (!ReadTextsFromFile(options.Texts, texts, error)) return fail(error);
    }
    if (!ReadWholeFile(path, bytes, error)) return fail(error);
    if (bytes.empty()) return fail(path + ": the file is empty: there is nothing to show");
    DocumentFormat format;
    if (options.Format) {
        format = *options.Format;
    } else {
        const FormatChoice choice = DetectFormat(path, bytes);
        if (choice.Refused) return fail(DescribeFault(path, *choice.Refused));
        format = choice.Format;
        if (!choice.Note.empty()) note(choice.Note);
    }
    ImportedDocument document;
    ImportFault importFault;
    ImportChoices choices;
    choices.StrictLineFeeds = options.StrictLineFeeds;
    choices.Encoding = options.Encoding;
    choices.CodePage = options.CodePage;
    if (options.Encoding == TextEncoding::CodePageBytes) {
        if (options.CodePage && *options.CodePage != options.EncodingCodePage) {
            return fail("--encoding=cp" + std::to_string(options.EncodingCodePage) + " and --codepage=" +
                        std::to_string(*options.CodePage) +
                        ": the bytes read are the document's codes, in one code page");
        }
        choices.CodePage = options.EncodingCodePage;
    }
    if (!ImportDocument(bytes, format, document, importFault, choices)) {
        return fail(DescribeFault(path, importFault) + " (read as " + FormatDescription(format) + ")");
    }
    if (document.Cells.Rows() == 0) {
        return fail(path + ": nothing is drawn: no row to show (read as " + FormatDescription(format) + ")");
    }
    note(std::string(FormatDescription(format)) + ", " + std::to_string(document.Cells.Width()) + " x " +
         std::to_string(document.Cells.Rows()) + " cells" +
         (document.IceColours ? ", iCE colours (bit 7 a bright background)" : ""));
    if (document.Sauce && !options.Quiet) result.Report += SauceLine(*document.Sauce) + "\n";
    if (document.Look.ChangesVga()) note("shown in its own look: " + LookLine(document.Look));
    for (const std::string& line : document.Notes) note(line);

    CellGrid cells;
    std::string widthNote;
    if (!FitScreenWidth(document.Cells, cells, widthNote, error)) return fail(path + ": " + error);
    if (!widthNote.empty()) note(widthNote);
    if (options.Blink == BlinkBit::Fold) {
        if (const size_t folded = FoldBlinkBit(cells)) {
            note("cleared bit 7 of " + std::to_string(folded) +
                 " attributes: those cells show the dark background and do not blink");
        }
    }

    // An iCE colour document is shown with bit 7 as it was meant: its viewer
    // (and its image, the picture and the terminal text with it) has 16
    // background colours, unless --blink says otherwise.
    BlinkBit blink = options.Blink;
    if (!options.BlinkNamed && document.IceColours) {
        blink = BlinkBit::Ice;
        if (HasBit7(cells)) note("iCE colours: the viewer switches the VGA to 16 background colours");
    } else if (!options.BlinkNamed && format == DocumentFormat::Source) {
        blink = BlinkBit::Refuse;  // the project's own document never blinks
    } else if (!options.BlinkNamed && HasBit7(cells)) {
        note("attributes with bit 7 set blink, as DOS shows them; --blink=fold gives them the dark "
             "background, --blink=ice a bright one");
    }
    const bool bright = blink == BlinkBit::Ice;
    if (options.SauceClosingLines && options.Texts.empty()) {
        texts.ClosingLines = SauceClosingLines(document.Sauce);
        result.ClosingLineCount = static_cast<int>(texts.ClosingLines.size());
    }

    OutputFiles outputs;
    SiteFolder site;
    if (path != "-") outputs.AddInput(path);
    if (options.ChecksImage()) {
        std::vector<uint8_t> image;
        std::vector<std::string> imageNotes;
        if (!MakeViewerImage(cells, document.IceColours, blink, image, imageNotes, error)) {
            return fail(path + ": " + error);
        }
        for (const std::string& line : imageNotes) note(line);
        if (!options.ImageSource.empty()) outputs.Add(options.ImageSource, ImageDefinition(image, bright));
        if (!options.ImageBytes.empty()) outputs.Add(options.ImageBytes, std::string(image.begin(), image.end()));
        const CarriedLook look = LookToCarry(document.Look);
        if (!MakeCarriedData(image, texts, bright, result.Carried, error, look)) {
            return fail((options.Exe.empty() ? path : options.Exe) + ": " + error);
        }
        result.Carried.CodePage = document.Look.CodePage;
        result.Carried.OwnFont = document.Look.Font.has_value();
        if (options.MakesViewer()) {
            std::vector<uint8_t> exe;
            if (!MakeViewerExe(look.Empty() ? BuiltViewerTemplate() : BuiltLookViewerTemplate(), result.Carried, exe, error,
                               options.PlainDocument ? DocumentStorage::Plain : DocumentStorage::Packed)) {
                return fail((options.Exe.empty() ? options.Site : options.Exe) + ": " + error);
            }
            const std::string exeBytes(exe.begin(), exe.end());
            if (!options.Exe.empty()) outputs.Add(options.Exe, exeBytes);
            if (!options.Site.empty()) {
                std::vector<SiteKitFile> kit;
                std::vector<SiteKitFile> files;
                const std::string title =
                    SiteTitle(options.Texts.empty() ? std::string() : texts.BarTitle, document.Sauce, path);
                const std::string viewerName = SiteViewerName(path);
                if (!LoadSiteKit(kit, error) || !SiteFiles(kit, title, viewerName, exeBytes, files, error)) {
                    return fail(options.Site + ": " + error);
                }
                if (!site.Prepare(options.Site, files, error)) return fail(error);
                note("site " + options.Site + ": \"" + title + "\", the viewer as " + viewerName);
            }
            if (!options.Exe.empty() && options.Exe != "-") result.Warnings = DosNameWarnings(options.Exe);
        }
    }
    if (!options.BinExport.empty()) {
        outputs.Add(options.BinExport, EncodeBinWithSauce(cells, document.IceColours, document.Sauce));
    }
    if (!options.PngExport.empty()) {
        std::optional<Font8x16> font;
        if (!options.Font.empty()) {
            font.emplace();
            if (!LoadConsoleFont(options.Font, *font, error)) return fail(error);
            outputs.AddInput(options.Font);
        }
        if (document.IceColours && !bright && HasBit7(cells)) {
            note("the picture draws bit 7 as the viewer's screen does, in the dark background");
        }
        const PictureLook look = PictureLookOf(document.Look, options.PngSpacing, font ? &*font : nullptr);
        outputs.AddPng(options.PngExport, ScreenColumns * look.Screen.CellWidth(), cells.Rows() * GlyphHeight,
                       RenderDocument(cells, look.Font, bright, look.Screen), look.Screen.Palette);
    }
    if (!options.TerminalExport.empty()) {
        if (document.Look.Font) {
            note("the terminal export shows code page " + std::to_string(document.Look.CodePage) +
                 "'s characters in Unicode: a terminal cannot draw the document's own font");
        }
        outputs.Add(options.TerminalExport, EncodeTerminalText(cells, document.IceColours || bright, document.Look));
    }
    if (!outputs.Commit(error) || (!options.Site.empty() && !site.Commit(error))) return fail(error);
    result.StandardOutput = outputs.StandardOutput();
    return result;
}
