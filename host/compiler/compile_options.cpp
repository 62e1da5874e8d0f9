#include "host/compiler/compile_options.h"

#include <set>

#include "host/codepage/code_page.h"
#include <string_view>
#include <vector>

const char* const CompileUsage =
    "usage: nfo_compile [OPTIONS] DOCUMENT [IMAGE.cpp [IMAGE.bin]]\n"
    "Reads DOCUMENT (document source, plain text, ANSI art, PCBoard, Avatar, BIN, XBin,\n"
    "iCE Draw, ArtWorx or TundraDraw) and writes the viewer's image of it; without\n"
    "IMAGE.cpp or an export it checks the document.\n"
    "  --exe=FILE       write a DOS viewer for DOCUMENT (needs nothing but this tool)\n"
    "  --site=DIR       write a web site into folder DIR: a page that runs the viewer\n"
    "                   in DOSBox in the browser, and the viewer file to download\n"
    "                   (a folder it wrote before is replaced whole; any other must be empty)\n"
    "  --texts=FILE     the viewer's bar title and closing lines, from a UTF-8 texts file\n"
    "  --unpacked       --exe and --site store the document as it is, not packed (a larger file\n"
    "                   that shows its first view a little sooner)\n"
    "  --format=NAME    read DOCUMENT as NAME: source, text, ansi, pcboard, avatar, bin,\n"
    "                   xbin, icedraw, artworx or tundra (otherwise told from its\n"
    "                   content, its SAUCE record and its name; --format=text reads\n"
    "                   any bytes as plain text)\n"
    "  --blink=keep     attributes with bit 7 set blink, as DOS shows them (the default,\n"
    "                   said in one line, unless the document has iCE colours: a SAUCE\n"
    "                   iCE flag, iCE Draw, ArtWorx, TundraDraw's bright backgrounds)\n"
    "  --blink=fold     clear bit 7: those cells get the dark background\n"
    "  --blink=ice      bit 7 a bright background: the viewer switches the VGA to 16\n"
    "                   background colours (the default for a document of iCE colours)\n"
    "  --codepage=N     the document's code page (437 unless its SAUCE font name says):\n"
    "                   the viewer loads its font, UTF-8 text is mapped to it\n"
    "  --encoding=NAME  plain text: utf-8, or cpN to read the bytes as code page N's\n"
    "                   (otherwise UTF-8 when it is UTF-8 with characters beyond ASCII)\n"
    "  --strict-lf      ANSI, PCBoard and Avatar art: LF moves one row down, as ANSI.SYS\n"
    "                   does, in every file\n"
    "                   (otherwise, in a file with no CR at all, LF starts a new line)\n"
    "  --bin=FILE       export a BIN screen dump with a SAUCE record\n"
    "  --png=FILE       export a picture of the whole document, 8x16 pixels a cell\n"
    "  --font=FILE      8x16 console font (PSF) for the picture, over the code page's\n"
    "  --png-dots=N     8 or 9 dots a character in the picture (else as the document asks, or 8)\n"
    "  --terminal=FILE  export UTF-8 text with 24-bit colour for a terminal; - for standard output\n"
    "  --quiet          print faults only\n"
    "  --help           print this\n";

namespace {

bool Value(std::string_view argument, std::string_view option, std::string& value) {
    if (argument.substr(0, option.size()) != option) return false;
    value = std::string(argument.substr(option.size()));
    return true;
}

}  // namespace

OptionRead ReadViewerOption(std::string_view argument, CompileOptions& options, std::string& error) {
    std::string value;
    if (Value(argument, "--format=", value)) {
        DocumentFormat format;
        if (!FormatFromName(value, format)) {
            error = "--format=" + value + ": the formats are " + FormatNameList();
            return OptionRead::Refused;
        }
        options.Format = format;
    } else if (Value(argument, "--blink=", value)) {
        if (value == "keep") {
            options.Blink = BlinkBit::Keep;
        } else if (value == "fold") {
            options.Blink = BlinkBit::Fold;
        } else if (value == "ice") {
            options.Blink = BlinkBit::Ice;
        } else {
            error = "--blink=" + value + ": expected --blink=keep, --blink=fold or --blink=ice";
            return OptionRead::Refused;
        }
        options.BlinkNamed = true;
    } else if (Value(argument, "--codepage=", value)) {
        const int number = value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos
                               ? -1
                               : std::stoi(value);
        if (FindCodePage(number) == nullptr) {
            error = "--codepage=" + value + ": the code pages covered are " + CoveredCodePages();
            return OptionRead::Refused;
        }
        options.CodePage = number;
    } else if (Value(argument, "--encoding=", value)) {
        if (value == "utf-8" || value == "utf8" || value == "UTF-8") {
            options.Encoding = TextEncoding::Utf8;
        } else {
            const std::string number = value.substr(0, 2) == "cp" ? value.substr(2) : "";
            const int page = number.empty() || number.size() > 5 ||
                                     number.find_first_not_of("0123456789") != std::string::npos
                                 ? -1
                                 : std::stoi(number);
            if (FindCodePage(page) == nullptr) {
                error = "--encoding=" + value + ": expected utf-8, or cp and a code page covered: " +
                        CoveredCodePages();
                return OptionRead::Refused;
            }
            options.Encoding = TextEncoding::CodePageBytes;
            options.EncodingCodePage = page;
        }
    } else if (Value(argument, "--texts=", options.Texts)) {
        if (options.Texts.empty()) {
            error = "--texts=: expected a file name after =";
            return OptionRead::Refused;
        }
    } else {
        return OptionRead::NotOne;
    }
    return OptionRead::Read;
}

bool ParseCompileOptions(int argc, const char* const* argv, CompileOptions& options, std::string& error) {
    options = CompileOptions{};
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string value;
        if (argument.size() < 2 || argument.substr(0, 2) != "--") {
            positional.emplace_back(argument);
        } else if (const OptionRead read = ReadViewerOption(argument, options, error); read != OptionRead::NotOne) {
            if (read == OptionRead::Refused) return false;
        } else if (Value(argument, "--exe=", options.Exe) || Value(argument, "--site=", options.Site) ||
                   Value(argument, "--bin=", options.BinExport) ||
                   Value(argument, "--png=", options.PngExport) ||
                   Value(argument, "--terminal=", options.TerminalExport) ||
                   Value(argument, "--font=", options.Font)) {
            if (argument.back() == '=') {
                error = std::string(argument) + (argument == "--site=" ? ": expected a folder name after ="
                                                                       : ": expected a file name after =");
                return false;
            }
        } else if (argument == "--png-dots=8" || argument == "--png-dots=9") {
            options.PngSpacing = argument.back() == '8' ? LetterSpacing::EightDots : LetterSpacing::NineDots;
        } else if (argument.substr(0, 11) == "--png-dots=") {
            error = std::string(argument) + ": expected --png-dots=8 or --png-dots=9";
            return false;
        } else if (argument == "--unpacked") {
            options.PlainDocument = true;
        } else if (argument == "--strict-lf") {
            options.StrictLineFeeds = true;
        } else if (argument == "--quiet") {
            options.Quiet = true;
        } else if (argument == "--help") {
            options.Help = true;
            return true;
        } else {
            error = std::string(argument) + ": no such option";
            return false;
        }
    }
    if (positional.empty() || positional.size() > 3) {
        error = positional.empty() ? "no document named" : "more than DOCUMENT, IMAGE.cpp and IMAGE.bin named";
        return false;
    }
    if (!options.Texts.empty() && !options.MakesViewer()) {
        error = "--texts=" + options.Texts + ": only a viewer carries texts; name it with --exe=FILE or --site=DIR";
        return false;
    }
    if (options.PlainDocument && !options.MakesViewer()) {
        error = "--unpacked: it says how --exe=FILE or --site=DIR stores the document, and neither is given";
        return false;
    }
    options.Document = positional[0];
    if (positional.size() > 1) options.ImageSource = positional[1];
    if (positional.size() > 2) options.ImageBytes = positional[2];
    std::set<std::string> outputs;
    const std::string siteFolder = options.Site.empty() || options.Site.back() == '/' ? options.Site : options.Site + "/";
    for (const std::string* path : {&options.Document, &options.Texts, &options.ImageSource, &options.ImageBytes,
                                    &options.Exe, &options.BinExport, &options.PngExport, &options.TerminalExport}) {
        if (!siteFolder.empty() && (*path + "/" == siteFolder || path->compare(0, siteFolder.size(), siteFolder) == 0)) {
            error = *path + ": is in the folder --site=" + options.Site + " replaces; name a file outside it";
            return false;
        }
    }
    for (const std::string* path : {&options.ImageSource, &options.ImageBytes, &options.Exe, &options.BinExport,
                                    &options.PngExport, &options.TerminalExport}) {
        if (path->empty() || *path == "-") continue;
        if (*path == options.Document || *path == options.Texts || !outputs.insert(*path).second) {
            error = *path + ": named for two of the files read and written";
            return false;
        }
    }
    return true;
}
