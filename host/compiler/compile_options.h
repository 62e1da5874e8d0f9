// The command line of the document compiler.
//
//   nfo_compile [OPTIONS] DOCUMENT [IMAGE.cpp [IMAGE.bin]]
//
// --exe=FILE writes a DOS viewer file for the document, --site=DIR a web
// site that shows that viewer. IMAGE.cpp is the
// definition of the host build's DocumentImage, IMAGE.bin the same bytes
// as a file. Without them, and without an export, the document is read and
// checked against the viewer's limits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
    std::string TerminalExport;  // --terminal; "-" for standard output
    std::string Font;            // --font, for the PNG
    bool Quiet = false;
    bool Help = false;  // --help: the usage, nothing else

    bool MakesViewer() const { return !Exe.empty() || !Site.empty(); }
    bool MakesImage() const { return !ImageSource.empty() || !ImageBytes.empty() || MakesViewer(); }
    bool ChecksImage() const { return MakesImage() || (BinExport.empty() && PngExport.empty() && TerminalExport.empty()); }
};

// Reads one of the options that shape the viewer of a document (--format,
// --blink, --texts, --codepage, --encoding) from `argument` into `options`, as nfo_compile and the
// terminal viewer both take them: NotOne when it is none of them, Refused
// with `error` saying why when its value is wrong.
enum class OptionRead { Read, NotOne, Refused };
OptionRead ReadViewerOption(std::string_view argument, CompileOptions& options, std::string& error);

// Reads argv[1...]; false with `error` saying what is wrong.
bool ParseCompileOptions(int argc, const char* const* argv, CompileOptions& options, std::string& error);

extern const char* const CompileUsage;
