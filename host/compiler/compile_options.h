// The command line of the document compiler.
//
//   nfo_compile [OPTIONS] DOCUMENT [IMAGE.cpp [IMAGE.bin]]
//
// --exe=FILE writes a DOS viewer file for the document, --site=DIR a web
// site that shows that viewer. IMAGE.cpp is the
// definition of the host build's DocumentImage, IMAGE.bin the same bytes
// as a file. Without them, and without an export, the document is read and
// checked against the viewer's limits. DOCUMENT "-" is standard input;
// any one output named "-" goes to standard output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/command_line/option_table.h"
#include "host/compiler/document_format.h"
#include "host/compiler/viewer_image.h"

struct CompileOptions {
    std::string Document;
    std::string ImageSource;  // IMAGE.cpp, or empty
    std::string ImageBytes;   // IMAGE.bin, or empty
    std::string Exe;          // --exe, a viewer file
    std::string Site;         // --site, a folder with a web page of the viewer
    std::string Texts;        // --texts, the viewer's own texts, or empty
    bool PlainDocument = false;  // --unpacked: the viewer file's document as it is, not packed
    std::optional<DocumentFormat> Format;  // named with --format, else detected
    BlinkBit Blink = BlinkBit::Keep;
    bool BlinkNamed = false;  // --blink given (else iCE colours choose Ice for --exe)
    std::optional<int> CodePage;  // --codepage, one of the covered ones
    TextEncoding Encoding = TextEncoding::Detect;  // --encoding
    int EncodingCodePage = 0;  // --encoding=cpN: N
    LetterSpacing PngSpacing = LetterSpacing::Unstated;  // --png-dots; else the document's, else 8
    bool StrictLineFeeds = false;  // --strict-lf
    std::string BinExport;       // --bin
    std::string PngExport;       // --png
    std::string TerminalExport;  // --terminal
    std::string Font;            // --font, for the PNG
    bool Quiet = false;
    // Without --texts, the viewer's closing lines are the document's SAUCE
    // title, author and group (none without a record), not the project's.
    bool SauceClosingLines = false;
    bool Help = false;     // --help: the usage, nothing else
    bool Version = false;  // --version: the version, nothing else

    bool MakesViewer() const { return !Exe.empty() || !Site.empty(); }
    bool MakesImage() const { return !ImageSource.empty() || !ImageBytes.empty() || MakesViewer(); }
    bool WritesStandardOutput() const {
        for (const std::string* path : {&ImageSource, &ImageBytes, &Exe, &BinExport, &PngExport, &TerminalExport}) {
            if (*path == "-") return true;
        }
        return false;
    }
    bool ChecksImage() const { return MakesImage() || (BinExport.empty() && PngExport.empty() && TerminalExport.empty()); }
};

// The options that shape the viewer of a document (--texts, --format,
// --blink, --codepage, --encoding), which nfo_compile and the terminal
// viewer both take.
const OptionTable& ViewerOptionTable();

// Every option of nfo_compile, in the order of its --help.
const OptionTable& CompileOptionTable();

// Puts one of the viewer options into `options`: NotOne when `given` is
// none of them, Refused with `error` saying why when its value is wrong.
enum class OptionRead { Read, NotOne, Refused };
OptionRead ReadViewerOption(const GivenOption& given, CompileOptions& options, std::string& error);

// Reads argv[1...]; false with `error` saying what is wrong in one line.
bool ParseCompileOptions(int argc, const char* const* argv, CompileOptions& options, std::string& error);

// What nfo_compile --help prints.
std::string CompileUsage();
