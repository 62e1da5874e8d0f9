// The kinds of document file the compiler reads, how it tells them apart,
// and reading any of them into cells.
//
// A file that starts "XBIN" 1Ah is XBin whatever its name. Otherwise the
// name's extension decides: .ans ANSI art, .bin a BIN screen dump, .xb
// XBin, .nfo .diz .asc plain text. A .txt file, or one with any other name,
// is the project's document source when it is UTF-8 throughout and holds at
// least one {BF} colour code and no escape character; otherwise a .txt file
// is plain text, and another is ANSI art when it holds ESC [ and plain text
// when it does not. The caller may name the format instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/compiler/cell_grid.h"
#include "host/compiler/document_look.h"
#include "host/compiler/import_fault.h"
#include "host/compiler/sauce_record.h"
#include "host/compiler/text_encoding.h"

enum class DocumentFormat { Source, PlainText, Ansi, Binary, XBin };

// "source", "text", "ansi", "bin", "xbin": the names the tool's --format takes.
const char* FormatName(DocumentFormat format);
bool FormatFromName(std::string_view name, DocumentFormat& format);
// How the tool describes it: "ANSI art", ...
const char* FormatDescription(DocumentFormat format);

DocumentFormat DetectFormat(const std::string& path, std::string_view bytes);

struct ImportedDocument {
    CellGrid Cells;
    std::optional<SauceRecord> Sauce;
    // Bit 7 of an attribute asks for a bright background, not blink.
    bool IceColours = false;
    // Its palette, font, code page and letter spacing, as far as the file
    // gives them.
    DocumentLook Look;
    // What the reader passed over or chose, one line each, for the user.
    std::vector<std::string> Notes;
};

// How a file is read where the format leaves a choice.
struct ImportChoices {
    // ANSI art whose drawing holds LF and no CR at all was saved with LF
    // alone at its line ends: each LF is read as a new line (CR LF), and a
    // note says so, unless this is set. Set, LF only moves down one row, as
    // ANSI.SYS does, in every file.
    bool StrictLineFeeds = false;
    // The code page, chosen over a SAUCE font name's (a note says so when
    // the two differ); it must be one of CodePageTables.
    std::optional<int> CodePage;
    // How plain text is read: UTF-8 when it looks like it, unless told.
    TextEncoding Encoding = TextEncoding::Detect;
};

// Reads `file` (all its bytes) as `format`. A SAUCE record at its end is
// read for all but the document source; a width it gives must be 80 cells,
// a font name one the SAUCE format lists, in a code page covered here.
// Plain text that is UTF-8 is read as UTF-8, said in a note.
bool ImportDocument(std::string_view file, DocumentFormat format, ImportedDocument& document,
                    ImportFault& fault, const ImportChoices& choices = ImportChoices{});
