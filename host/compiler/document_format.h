// The kinds of document file the compiler reads, how it tells them apart,
// and reading any of them into cells.
//
// The content speaks first: a file that starts as XBin ("XBIN" 1Ah),
// TundraDraw (18h "TUNDRA24") or iCE Draw (04h "1.4") does, or that is laid
// out as ArtWorx (its version byte 1, a palette of 6-bit values, whole rows
// after the font), is read so whatever its name or SAUCE record says; where
// the record says otherwise, a note says so. A file in a format the tool
// does not read (an archive, an executable, a picture, RIPscrip, PETSCII,
// ATASCII) is refused by that format's name.
//
// Then the SAUCE record's DataType and FileType: Character with ASCII,
// ANSi, PCBoard, Avatar or TundraDraw; BinaryText; XBin. The types the tool
// does not read (ANSiMation, RIPscrip, HTML, pictures, sound, archives,
// executables) are refused by name.
//
// Then the extension: .ans ANSI art, .pcb PCBoard, .avt Avatar, .bin BIN,
// .xb XBin, .idf iCE Draw, .adf ArtWorx, .tnd TundraDraw, .nfo .diz .asc
// plain text. A text whose bytes hold PCBoard's @X colour codes or Avatar's
// ^V^A is read as that, whatever text extension it has. A .txt file, or one
// with any other name, is the project's document source when it is UTF-8
// throughout and holds at least one {BF} colour code and no escape
// character; otherwise a .txt file is plain text, and another is ANSI art
// when it holds ESC [ and plain text when it does not.
//
// A file told to be plain text that holds bytes no text uses (a NUL, or a
// run of control codes other than tab, line ends and form feed) is refused.
// The caller may name the format instead, and then none of this is done.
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

enum class DocumentFormat { Source, PlainText, Ansi, Binary, XBin, Pcboard, Avatar, IceDraw, ArtWorx, TundraDraw };

// "source", "text", "ansi", "bin", "xbin", "pcboard", "avatar", "icedraw",
// "artworx", "tundra": the names the tool's --format takes.
const char* FormatName(DocumentFormat format);
bool FormatFromName(std::string_view name, DocumentFormat& format);
// How the tool describes it: "ANSI art", ...
const char* FormatDescription(DocumentFormat format);
// The names --format takes, for a message: "source, text, ... and tundra".
std::string FormatNameList();

// What the file was told to be.
struct FormatChoice {
    DocumentFormat Format = DocumentFormat::PlainText;
    // Where the content and the SAUCE record disagree, which was taken.
    std::string Note;
    // Set when the file is in a format the tool does not read, or its bytes
    // are no text's: the byte and the fault, which names the format.
    std::optional<ImportFault> Refused;
};

FormatChoice DetectFormat(const std::string& path, std::string_view bytes);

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
    // Text art (ANSI, PCBoard, Avatar) whose drawing holds LF and no CR at
    // all was saved with LF alone at its line ends: each LF is read as a new
    // line (CR LF), and a note says so, unless this is set. Set, LF only
    // moves down one row, as ANSI.SYS does, in every file.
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
