/*
 * Tells which kind of document a file is from its bytes and name, and reads it into cells with a
 * look and notes. A caller gets a format from DetectFormat or FormatFromName and hands it to
 * ImportDocument, which does no guessing of its own about the format. There the document source
 * goes straight to its reader; any other format first has its SAUCE record split off and checked,
 * then the code page settled, then the drawing read. Failures return false with the reason in the
 * fault.
 */
#include "host/compiler/document_format.h"

#include <algorithm>
#include <cctype>

#include "host/compiler/ansi_art.h"
#include "host/compiler/binary_screen.h"
#include "host/compiler/document_source.h"
#include "host/compiler/plain_text.h"
#include "host/compiler/sauce_look.h"
#include "host/compiler/xbin.h"
#include "host/cp437/utf8.h"

namespace {

// A width in a SAUCE record must equal this, and a BIN dump, which is read without a width of its
// own, is cut into rows of this many cells.
constexpr int ViewerWidth = 80;

struct FormatNames {
    DocumentFormat Format;
    const char* Name;
    const char* Description;
};

// The three lookups below search this table, so a format without a row here would have an empty
// name and could not be chosen by name.
constexpr FormatNames Names[] = {
    {DocumentFormat::Source, "source", "document source"},
    {DocumentFormat::PlainText, "text", "plain text"},
    {DocumentFormat::Ansi, "ansi", "ANSI art"},
    {DocumentFormat::Binary, "bin", "BIN screen dump"},
    {DocumentFormat::XBin, "xbin", "XBin"},
};

// Gives the extension in lower case without its dot, or "" when there is none. A dot before the
// last slash belongs to a directory: in "dir.v1/doc" the dot is at 3 and the slash at 6, so the
// result is "".
std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes from 80h up can be as plain char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool LooksLikeSource(std::string_view bytes) {
    if (bytes.find('\x1B') != std::string_view::npos || !IsUtf8(bytes)) return false;
    for (size_t at = bytes.find('{'); at != std::string_view::npos; at = bytes.find('{', at + 1)) {
        // A code takes four bytes, so three must follow the brace. In "{{1F}" the first brace
        // fails on the second, and the search goes on one byte later and finds the code at 1.
        if (at + 3 < bytes.size() && IsHex(bytes[at + 1]) && IsHex(bytes[at + 2]) && bytes[at + 3] == '}') {
            return true;
        }
    }
    return false;
}

// Plain text as code page bytes, from UTF-8 when it is that.
bool ReadText(std::string_view data, const ImportChoices& choices, ImportedDocument& document,
              ImportFault& fault) {
    // Only the bytes before 1Ah are looked at, so what follows the drawing cannot sway the guess.
    // Without a 1Ah, find gives npos and substr takes everything.
    const bool utf8 = choices.Encoding == TextEncoding::Utf8 ||
                      (choices.Encoding == TextEncoding::Detect && LooksLikeUtf8(data.substr(0, data.find('\x1A'))));
    if (!utf8) return ReadPlainText(data, document.Cells, document.Notes, fault);
    std::string codes;
    // The result of FindCodePage is dereferenced at once, so Look.CodePage must be a page it knows
    // by now.
    if (!Utf8ToCodePage(data, *FindCodePage(document.Look.CodePage), codes, fault)) return false;
    const std::string codePage = std::to_string(document.Look.CodePage);
    // The hint about --encoding is added only when UTF-8 was detected; a caller who asked for it
    // needs no way out.
    document.Notes.push_back("read as UTF-8, each character mapped to code page " + codePage +
                             (choices.Encoding == TextEncoding::Utf8
                                  ? std::string()
                                  : "; --encoding=cp" + codePage + " reads the bytes as they are"));
    return ReadPlainText(codes, document.Cells, document.Notes, fault);
}

bool ImportSource(std::string_view file, ImportedDocument& document, ImportFault& fault) {
    SourceFault sourceFault;
    if (!ReadDocumentSource(file, document.Cells, sourceFault)) {
        fault = ImportFault::AtLine(sourceFault.Line, sourceFault.Column, sourceFault.What);
        return false;
    }
    return true;
}

// The bytes after the end-of-file byte that ends drawing, if any are
// there, are not shown: a note says so.
void NoteAfterEnd(std::string_view data, ImportedDocument& document) {
    const size_t end = data.find('\x1A');
    // A 1Ah that is the very last byte hides nothing and gives no note. For "shown", 1Ah, "hidden"
    // the end is 5 and the size 12, so 12 - 5 - 1 = 6 bytes are reported.
    if (end != std::string_view::npos && end + 1 < data.size()) {
        document.Notes.push_back("the drawing ends at the end-of-file byte (1Ah) at byte " +
                                 std::to_string(end) + "; the " + std::to_string(data.size() - end - 1) +
                                 " bytes after it are not drawn");
    }
}

// Whether the drawing, up to the end-of-file byte, ends its lines with LF
// alone: it holds an LF and no CR.
bool LinesEndInLfAlone(std::string_view data) {
    const std::string_view drawn = data.substr(0, data.find('\x1A'));
    return drawn.find('\n') != std::string_view::npos && drawn.find('\r') == std::string_view::npos;
}

}  // namespace

const char* FormatName(DocumentFormat format) {
    for (const FormatNames& names : Names) {
        if (names.Format == format) return names.Name;
    }
    return "";
}

const char* FormatDescription(DocumentFormat format) {
    for (const FormatNames& names : Names) {
        if (names.Format == format) return names.Description;
    }
    return "";
}

// The match is exact, case included, and `format` is left as it was when no name fits.
bool FormatFromName(std::string_view name, DocumentFormat& format) {
    for (const FormatNames& names : Names) {
        if (name == names.Name) {
            format = names.Format;
            return true;
        }
    }
    return false;
}

DocumentFormat DetectFormat(const std::string& path, std::string_view bytes) {
    if (LooksLikeXBin(bytes)) return DocumentFormat::XBin;
    const std::string extension = Extension(path);
    if (extension == "ans") return DocumentFormat::Ansi;
    if (extension == "bin") return DocumentFormat::Binary;
    if (extension == "xb") return DocumentFormat::XBin;
    if (extension == "nfo" || extension == "diz" || extension == "asc") return DocumentFormat::PlainText;
    // This test comes after the extensions that settle the format and before .txt: a .nfo holding
    // "{07}" stays plain text, while a .txt holding it can be source.
    if (LooksLikeSource(bytes)) return DocumentFormat::Source;
    if (extension == "txt") return DocumentFormat::PlainText;
    return bytes.find("\x1B[") != std::string_view::npos ? DocumentFormat::Ansi : DocumentFormat::PlainText;
}

bool ImportDocument(std::string_view file, DocumentFormat format, ImportedDocument& document,
                    ImportFault& fault, const ImportChoices& choices) {
    // Starting afresh keeps cells and notes of an earlier import out of this one when the caller
    // reuses the object.
    document = ImportedDocument{};
    if (format == DocumentFormat::Source) {
        // Naming the default page outright is accepted, since it changes nothing.
        if (choices.CodePage && *choices.CodePage != DefaultCodePage) {
            fault = ImportFault::Whole("the document source is in code page 437; --codepage=" +
                                       std::to_string(*choices.CodePage) + " cannot be given for it");
            return false;
        }
        return ImportSource(file, document, fault);
    }

    SauceSplit split;
    if (!SplitSauce(file, split, fault)) return false;
    // 0 stands both for no record and for a record without a width; either passes the check below.
    const int sauceWidth = split.Sauce ? split.Sauce->Width() : 0;
    if (sauceWidth != 0 && sauceWidth != ViewerWidth) {
        // The record is the last SauceRecordBytes of the file, so this offset is its first byte.
        fault = ImportFault::AtByte(file.size() - SauceRecordBytes,
                                    "the SAUCE record gives a width of " + std::to_string(sauceWidth) +
                                        " cells; the viewer's rows are " + std::to_string(ViewerWidth) +
                                        " cells wide");
        return false;
    }
    document.Sauce = split.Sauce;
    document.IceColours = split.Sauce && split.Sauce->IceColours();
    if (split.Sauce &&
        !ReadSauceLook(*split.Sauce, file.size() - SauceRecordBytes, document.Look, document.Notes, fault)) {
        document = ImportedDocument{};
        return false;
    }
    // This must follow ReadSauceLook, which sets the look from the record, so that the caller's
    // page wins, and must precede the readers, since ReadText maps UTF-8 to the page settled here.
    if (choices.CodePage && *choices.CodePage != document.Look.CodePage) {
        if (document.Look.CodePageNamed) {
            document.Notes.push_back("code page " + std::to_string(*choices.CodePage) +
                                     " as --codepage says, not the SAUCE font name's " +
                                     std::to_string(document.Look.CodePage));
        }
        document.Look.CodePage = *choices.CodePage;
    }

    bool read = false;
    switch (format) {
        case DocumentFormat::PlainText:
            NoteAfterEnd(split.Data(), document);
            read = ReadText(split.Data(), choices, document, fault);
            break;
        case DocumentFormat::Ansi: {
            NoteAfterEnd(split.Data(), document);
            LineFeed lineFeed = LineFeed::Down;
            // One CR anywhere in the drawing keeps LF as a plain move down: "a\nb" gets new lines,
            // "a\r\nb\nc" does not.
            if (!choices.StrictLineFeeds && LinesEndInLfAlone(split.Data())) {
                lineFeed = LineFeed::NewLine;
                document.Notes.push_back("LF line ends without CR: each LF read as CR LF, a new line; "
                                         "--strict-lf reads LF as ANSI.SYS does, one row down");
            }
            read = ReadAnsiArt(split.Data(), document.Cells, document.Notes, fault, lineFeed);
            break;
        }
        case DocumentFormat::Binary:
            read = ReadBinaryScreen(split.Data(), ViewerWidth, document.Cells, fault);
            break;
        case DocumentFormat::XBin: {
            XBinDocument xbin;
            read = ReadXBin(split.Body, xbin, fault);
            // The XBin's own colours flag, palette and font replace those taken from the SAUCE
            // record; the code page stays. Moving them before `read` is tested does no harm, as a
            // failed read clears the document below.
            document.Cells = std::move(xbin.Cells);
            document.IceColours = xbin.IceColours;
            document.Look.Palette = xbin.Palette;
            document.Look.Font = std::move(xbin.Font);
            break;
        }
        // Source has returned above; the case is here so that the switch names every format.
        case DocumentFormat::Source:
            break;
    }
    // A reader may fail after filling in cells or notes, so the caller gets an empty document with
    // the fault, not half a drawing.
    if (!read) {
        document = ImportedDocument{};
        return false;
    }
    return true;
}
