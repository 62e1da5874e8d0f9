/*
 * Turns the command line into a CompileOptions and holds the option tables that serve both the
 * parser and the help text. SplitCommandLine sorts the words by the table; the parser then offers
 * an option to ReadViewerOption first and handles what that leaves over. Rules between options,
 * such as texts needing a viewer or two outputs sharing a name, are checked only after the whole
 * line has been read, so the order of the options does not matter to them. Paths are compared as
 * text here, and no file is opened.
 */
#include "host/compiler/compile_options.h"

#include <set>
#include <vector>

#include "host/codepage/code_page.h"

namespace {

// The five specs from here on go into both tables, so their names and help are written once.
const OptionSpec TextsOption{"texts", "FILE", "the viewer's bar title and closing lines, from a UTF-8 texts file"};
// The names listed here are for the table; ReadViewerOption accepts what FormatFromName knows, so
// a new format has to be added in both places.
const OptionSpec FormatOption{"format", "NAME",
                              "read DOCUMENT as NAME: source, text, ansi, pcboard, avatar, bin,\n"
                              "xbin, icedraw, artworx or tundra (otherwise told from its\n"
                              "content, its SAUCE record and its name; --format=text reads\n"
                              "any bytes as plain text)",
                              {{"source", ""}, {"text", ""}, {"ansi", ""}, {"pcboard", ""}, {"avatar", ""}, {"bin", ""},
                               {"xbin", ""}, {"icedraw", ""}, {"artworx", ""}, {"tundra", ""}}};
const OptionSpec BlinkOption{
    "blink",
    "HOW",
    "",
    {{"keep",
      "attributes with bit 7 set blink, as DOS shows them (the default,\n"
      "said in one line, unless the document has iCE colours: a SAUCE\n"
      "iCE flag, iCE Draw, ArtWorx, TundraDraw's bright backgrounds)"},
     {"fold", "clear bit 7: those cells get the dark background"},
     {"ice",
      "bit 7 a bright background: the viewer switches the VGA to 16\n"
      "background colours (the default for a document whose SAUCE record\n"
      "has the iCE flag)"}}};
const OptionSpec CodePageOption{"codepage", "N",
                                "the document's code page (437 unless its SAUCE font name says):\n"
                                "the viewer loads its font, UTF-8 text is mapped to it"};
// Only utf-8 is listed as a fixed value, because cpN stands for as many values as there are
// covered code pages; ReadViewerOption checks those.
const OptionSpec EncodingOption{"encoding", "NAME",
                                "plain text: utf-8, or cpN to read the bytes as code page N's\n"
                                "(otherwise UTF-8 when it is UTF-8 with characters beyond ASCII)",
                                {{"utf-8", ""}}};

// A whole number of at most five digits, or -1.
int Number(const std::string& text) {
    // The length is tested before the conversion: five digits reach 99999 at most, which std::stoi
    // can return without throwing. An empty text, a sign or a space gives -1, which no run of
    // digits can give; "00437" gives 437.
    return text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos
               ? -1
               : std::stoi(text);
}

}  // namespace

const OptionTable& ViewerOptionTable() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const OptionTable table{TextsOption, FormatOption, BlinkOption, CodePageOption, EncodingOption};
    return table;
}

const OptionTable& CompileOptionTable() {
    static const OptionTable table{
        {"exe", "FILE", "write a DOS viewer for DOCUMENT (needs nothing but this tool)"},
        {"site", "DIR",
         "write a web site into folder DIR: a page that runs the viewer\n"
         "in DOSBox in the browser, and the viewer file to download\n"
         "(a folder it wrote before is replaced whole; any other must be empty)"},
        TextsOption,
        {"unpacked", "",
         "--exe and --site store the document as it is, not packed (a larger file\n"
         "that shows its first view a little sooner)"},
        FormatOption,
        BlinkOption,
        CodePageOption,
        EncodingOption,
        {"strict-lf", "",
         "ANSI, PCBoard and Avatar art: LF moves one row down, as ANSI.SYS\n"
         "does, in every file\n"
         "(otherwise, in a file with no CR at all, LF starts a new line)"},
        {"bin", "FILE", "export a BIN screen dump with a SAUCE record"},
        {"png", "FILE", "export a picture of the whole document, 8x16 pixels a cell"},
        {"font", "FILE", "8x16 console font (PSF) for the picture, over the code page's"},
        {"png-dots", "N", "8 or 9 dots a character in the picture (else as the document asks, or 8)", {{"8", ""}, {"9", ""}}},
        {"terminal", "FILE", "export UTF-8 text with 24-bit colour for a terminal"},
        {"quiet", "", "print faults only"},
        {"help", "", "print this and exit", {}, 'h'},
        {"version", "", "print the version and exit"},
    };
    return table;
}

std::string CompileUsage() {
    return "usage: nfo_compile [OPTIONS] DOCUMENT [IMAGE.cpp [IMAGE.bin]]\n"
           "Reads DOCUMENT (document source, plain text, ANSI art, PCBoard, Avatar, BIN, XBin,\n"
           "iCE Draw, ArtWorx or TundraDraw) and writes the viewer's image of it; without\n"
           "IMAGE.cpp or an export it checks the document.\n"
           "A DOCUMENT of - is standard input; any one output named - is standard output.\n" +
           OptionLines(CompileOptionTable());
}

// Does not reset `options`: the caller supplies the starting values, and options read earlier
// stay. A refused value leaves `options` as it was, because each branch checks before it stores.
OptionRead ReadViewerOption(const GivenOption& given, CompileOptions& options, std::string& error) {
    const std::string& value = given.Value;
    if (given.Name == "format") {
        DocumentFormat format;
        if (!FormatFromName(value, format)) {
            error = given.Written + ": the formats are " + FormatNameList();
            return OptionRead::Refused;
        }
        options.Format = format;
    } else if (given.Name == "blink") {
        if (value == "keep") {
            options.Blink = BlinkBit::Keep;
        } else if (value == "fold") {
            options.Blink = BlinkBit::Fold;
        } else if (value == "ice") {
            options.Blink = BlinkBit::Ice;
        } else {
            error = given.Written + ": expected --blink=keep, --blink=fold or --blink=ice";
            return OptionRead::Refused;
        }
        // Tells --blink=keep from the default, which is Keep too. RunCompiler gives an iCE colour
        // document bright backgrounds only while this is false, so a spoken keep must set it.
        options.BlinkNamed = true;
    } else if (given.Name == "codepage") {
        const int number = Number(value);
        // A text that is no number arrives here as -1 and is refused with the same message as a
        // code page that is not covered.
        if (FindCodePage(number) == nullptr) {
            error = given.Written + ": the code pages covered are " + CoveredCodePages();
            return OptionRead::Refused;
        }
        options.CodePage = number;
    } else if (given.Name == "encoding") {
        if (value == "utf-8" || value == "utf8" || value == "UTF-8") {
            options.Encoding = TextEncoding::Utf8;
        } else {
            // "cp866" gives 866. "latin1" lacks the prefix and "cp" has no digits after it, so
            // both give -1 and are refused below.
            const int page = value.substr(0, 2) == "cp" ? Number(value.substr(2)) : -1;
            if (FindCodePage(page) == nullptr) {
                error = given.Written + ": expected utf-8, or cp and a code page covered: " + CoveredCodePages();
                return OptionRead::Refused;
            }
            options.Encoding = TextEncoding::CodePageBytes;
            // Kept apart from CodePage so that RunCompiler can compare the two: --encoding=cp866
            // with --codepage=437 is refused there, whichever came first.
            options.EncodingCodePage = page;
        }
    } else if (given.Name == "texts") {
        options.Texts = value;
    } else {
        return OptionRead::NotOne;
    }
    return OptionRead::Read;
}

bool ParseCompileOptions(int argc, const char* const* argv, CompileOptions& options, std::string& error) {
    // Clears what an earlier parse left, so one object can be used again. No option sets
    // SauceClosingLines, so a caller that wants it must set it after this call.
    options = CompileOptions{};
    SplitArguments split;
    // Skips argv[0], the program's name, so argc must be at least 1.
    if (!SplitCommandLine(CompileOptionTable(), argc - 1, argv + 1, false, split, error)) return false;
    // Help and version return before the operands are counted, so neither needs a document. With
    // both given, help wins.
    if (Given(split, "help")) {
        options.Help = true;
        return true;
    }
    if (Given(split, "version")) {
        options.Version = true;
        return true;
    }
    for (const GivenOption& given : split.Options) {
        const OptionRead read = ReadViewerOption(given, options, error);
        if (read == OptionRead::Refused) return false;
        if (read == OptionRead::Read) continue;
        // A name that matches no branch below passes without effect, so an option added to the
        // table needs its branch here as well.
        const std::string& name = given.Name;
        if (name == "exe") {
            options.Exe = given.Value;
        } else if (name == "site") {
            options.Site = given.Value;
        } else if (name == "bin") {
            options.BinExport = given.Value;
        } else if (name == "png") {
            options.PngExport = given.Value;
        } else if (name == "terminal") {
            options.TerminalExport = given.Value;
        } else if (name == "font") {
            options.Font = given.Value;
        } else if (name == "png-dots") {
            if (given.Value != "8" && given.Value != "9") {
                error = given.Written + ": expected --png-dots=8 or --png-dots=9";
                return false;
            }
            // The test above leaves only "8" and "9", so whatever is not 8 is 9.
            options.PngSpacing = given.Value == "8" ? LetterSpacing::EightDots : LetterSpacing::NineDots;
        } else if (name == "unpacked") {
            options.PlainDocument = true;
        } else if (name == "strict-lf") {
            options.StrictLineFeeds = true;
        } else if (name == "quiet") {
            options.Quiet = true;
        }
    }
    const std::vector<std::string>& positional = split.Operands;
    if (positional.empty() || positional.size() > 3) {
        error = positional.empty() ? "no document named" : "more than DOCUMENT, IMAGE.cpp and IMAGE.bin named";
        return false;
    }
    // MakesViewer looks at Exe and Site, which may come after --texts on the line; that is why
    // this waits for the end of the loop.
    if (!options.Texts.empty() && !options.MakesViewer()) {
        error = "--texts=" + options.Texts + ": only a viewer carries texts; name it with --exe=FILE or --site=DIR";
        return false;
    }
    if (options.PlainDocument && !options.MakesViewer()) {
        error = "--unpacked: it says how --exe=FILE or --site=DIR stores the document, and neither is given";
        return false;
    }
    options.Document = positional[0];
    // The operands fill in order, so IMAGE.bin can be named only after an IMAGE.cpp.
    if (positional.size() > 1) options.ImageSource = positional[1];
    if (positional.size() > 2) options.ImageBytes = positional[2];
    std::set<std::string> outputs;
    // The closing slash makes the prefix test below stop at a folder's name: "web/" matches
    // "web/a.ans" but not "website/a.ans".
    const std::string siteFolder = options.Site.empty() || options.Site.back() == '/' ? options.Site : options.Site + "/";
    // Comes before the folder test, which would otherwise answer --site=- with a document of - by
    // saying that the document lies in the folder "-/".
    if (options.Site == "-") {
        error = "--site=-: a site is a folder; standard output cannot take it";
        return false;
    }
    for (const std::string* path : {&options.Document, &options.Texts, &options.ImageSource, &options.ImageBytes,
                                    &options.Exe, &options.BinExport, &options.PngExport, &options.TerminalExport}) {
        // The first half catches a file with the folder's own name, "web" against "web/"; the
        // second catches paths below it. The inputs are in the list too, since replacing the
        // folder would take them with it.
        if (!siteFolder.empty() && (*path + "/" == siteFolder || path->compare(0, siteFolder.size(), siteFolder) == 0)) {
            error = *path + ": is in the folder --site=" + options.Site + " replaces; name a file outside it";
            return false;
        }
    }
    bool standardOutput = false;
    for (const std::string* path : {&options.ImageSource, &options.ImageBytes, &options.Exe, &options.BinExport,
                                    &options.PngExport, &options.TerminalExport}) {
        // Outputs that were not asked for are empty; without this skip, two of them would count as
        // one file named twice.
        if (path->empty()) continue;
        if (*path == "-") {
            if (standardOutput) {
                error = "-: standard output is named for two outputs; it can take one";
                return false;
            }
            standardOutput = true;
            // Leaves - out of the name test below, where it would clash with a document of -:
            // reading standard input and writing standard output go together.
            continue;
        }
        // insert reports false for a path already in the set, so a second output of the same name
        // is caught here. For "a.ans a.ans" the first comparison catches it, before the document
        // could be overwritten.
        if (*path == options.Document || *path == options.Texts || !outputs.insert(*path).second) {
            error = *path + ": named for two of the files read and written";
            return false;
        }
    }
    return true;
}
