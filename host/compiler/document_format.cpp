#include "host/compiler/document_format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "host/compiler/ansi_art.h"
#include "host/compiler/artworx.h"
#include "host/compiler/avatar.h"
#include "host/compiler/binary_screen.h"
#include "host/compiler/document_source.h"
#include "host/compiler/ice_draw.h"
#include "host/compiler/pcboard.h"
#include "host/compiler/plain_text.h"
#include "host/compiler/sauce_look.h"
#include "host/compiler/tundra_draw.h"
#include "host/compiler/unread_formats.h"
#include "host/compiler/xbin.h"
#include "host/cp437/utf8.h"

namespace {

constexpr int ViewerWidth = 80;

struct FormatNames {
    DocumentFormat Format;
    const char* Name;
    const char* Description;
};

constexpr FormatNames Names[] = {
    {DocumentFormat::Source, "source", "document source"},
    {DocumentFormat::PlainText, "text", "plain text"},
    {DocumentFormat::Ansi, "ansi", "ANSI art"},
    {DocumentFormat::Binary, "bin", "BIN screen dump"},
    {DocumentFormat::XBin, "xbin", "XBin"},
    {DocumentFormat::Pcboard, "pcboard", "PCBoard art"},
    {DocumentFormat::Avatar, "avatar", "Avatar art"},
    {DocumentFormat::IceDraw, "icedraw", "iCE Draw"},
    {DocumentFormat::ArtWorx, "artworx", "ArtWorx"},
    {DocumentFormat::TundraDraw, "tundra", "TundraDraw"},
};

// The extensions that name a format.
struct ExtensionFormat {
    const char* Extension;
    DocumentFormat Format;
};

constexpr ExtensionFormat Extensions[] = {
    {"ans", DocumentFormat::Ansi},       {"pcb", DocumentFormat::Pcboard},  {"avt", DocumentFormat::Avatar},
    {"bin", DocumentFormat::Binary},     {"xb", DocumentFormat::XBin},      {"idf", DocumentFormat::IceDraw},
    {"adf", DocumentFormat::ArtWorx},    {"tnd", DocumentFormat::TundraDraw}, {"nfo", DocumentFormat::PlainText},
    {"diz", DocumentFormat::PlainText},  {"asc", DocumentFormat::PlainText},
};

// Enough codes of a text art format's own to take a text as that format.
constexpr size_t CodesThatTell = 2;

std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool LooksLikeSource(std::string_view bytes) {
    if (bytes.find('\x1B') != std::string_view::npos || !IsUtf8(bytes)) return false;
    for (size_t at = bytes.find('{'); at != std::string_view::npos; at = bytes.find('{', at + 1)) {
        if (at + 3 < bytes.size() && IsHex(bytes[at + 1]) && IsHex(bytes[at + 2]) && bytes[at + 3] == '}') {
            return true;
        }
    }
    return false;
}

// Plain text as code page bytes, from UTF-8 when it is that.
bool ReadText(std::string_view data, const ImportChoices& choices, ImportedDocument& document,
              ImportFault& fault) {
    const bool utf8 = choices.Encoding == TextEncoding::Utf8 ||
                      (choices.Encoding == TextEncoding::Detect && LooksLikeUtf8(data.substr(0, data.find('\x1A'))));
    if (!utf8) return ReadPlainText(data, document.Cells, document.Notes, fault);
    std::string codes;
    if (!Utf8ToCodePage(data, *FindCodePage(document.Look.CodePage), codes, fault)) return false;
    const std::string codePage = std::to_string(document.Look.CodePage);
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

bool FormatFromName(std::string_view name, DocumentFormat& format) {
    for (const FormatNames& names : Names) {
        if (name == names.Name) {
            format = names.Format;
            return true;
        }
    }
    return false;
}

std::string FormatNameList() {
    std::string list;
    const size_t count = std::size(Names);
    for (size_t i = 0; i < count; ++i) {
        list += Names[i].Name;
        if (i + 2 < count) list += ", ";
        if (i + 2 == count) list += " and ";
    }
    return list;
}

namespace {

// The format a SAUCE record's type names, if it names one the tool reads.
std::optional<DocumentFormat> SauceFormat(const SauceRecord& record) {
    switch (static_cast<SauceDataType>(record.DataType)) {
        case SauceDataType::Character:
            switch (record.FileType) {
                case SauceAsciiFile: return DocumentFormat::PlainText;
                case SauceAnsiFile: return DocumentFormat::Ansi;
                case SaucePcboardFile: return DocumentFormat::Pcboard;
                case SauceAvatarFile: return DocumentFormat::Avatar;
                case SauceSourceFile: return DocumentFormat::PlainText;
                case SauceTundraDrawFile: return DocumentFormat::TundraDraw;
                default: return std::nullopt;
            }
        case SauceDataType::BinaryText: return DocumentFormat::Binary;
        case SauceDataType::XBin: return DocumentFormat::XBin;
        default: return std::nullopt;
    }
}

std::string SauceTypeName(const SauceRecord& record) {
    return "DataType " + std::to_string(record.DataType) + ", FileType " + std::to_string(record.FileType);
}

// The format that a file's first bytes, or its layout, make it.
std::optional<DocumentFormat> ContentFormat(std::string_view bytes) {
    if (LooksLikeXBin(bytes)) return DocumentFormat::XBin;
    if (LooksLikeTundraDraw(bytes)) return DocumentFormat::TundraDraw;
    if (LooksLikeIceDraw(bytes)) return DocumentFormat::IceDraw;
    if (LooksLikeArtWorx(bytes)) return DocumentFormat::ArtWorx;
    return std::nullopt;
}

}  // namespace

FormatChoice DetectFormat(const std::string& path, std::string_view bytes) {
    FormatChoice choice;
    SauceSplit split;
    ImportFault ignored;
    if (!SplitSauce(bytes, split, ignored)) split = SauceSplit{bytes, std::nullopt};
    const std::string_view data = split.Sauce ? split.Data() : bytes;
    const std::optional<DocumentFormat> sauceFormat = split.Sauce ? SauceFormat(*split.Sauce) : std::nullopt;
    const std::optional<std::string> sauceUnread = split.Sauce ? UnreadSauceType(*split.Sauce) : std::nullopt;

    if (const std::optional<DocumentFormat> content = ContentFormat(data)) {
        choice.Format = *content;
        if ((sauceFormat && *sauceFormat != *content) || sauceUnread) {
            choice.Note = std::string("the SAUCE record gives ") + SauceTypeName(*split.Sauce) + " (" +
                          (sauceFormat ? FormatDescription(*sauceFormat) : sauceUnread->c_str()) +
                          "), but the file is laid out as " + FormatDescription(*content) + ": read as " +
                          FormatDescription(*content);
        }
        return choice;
    }
    if (const std::optional<std::string> unread = UnreadContent(data)) {
        choice.Refused = ImportFault::AtByte(0, "the file is " + *unread + ", a format this tool does not read");
        return choice;
    }
    if (sauceUnread) {
        choice.Refused = ImportFault::AtByte(bytes.size() - SauceRecordBytes,
                                             "the SAUCE record gives " + SauceTypeName(*split.Sauce) + ", " +
                                                 *sauceUnread + ", a format this tool does not read");
        return choice;
    }

    const std::string extension = Extension(path);
    std::optional<DocumentFormat> named = sauceFormat;
    if (!named) {
        for (const ExtensionFormat& entry : Extensions) {
            if (extension == entry.Extension) named = entry.Format;
        }
    }
    const bool text = !named || *named == DocumentFormat::PlainText || *named == DocumentFormat::Ansi;
    if (text && CountPcboardCodes(data, CodesThatTell) == CodesThatTell) {
        choice.Format = DocumentFormat::Pcboard;
    } else if (text && CountAvatarCodes(data, CodesThatTell) == CodesThatTell) {
        choice.Format = DocumentFormat::Avatar;
    } else if (named) {
        choice.Format = *named;
    } else if (LooksLikeSource(bytes)) {
        choice.Format = DocumentFormat::Source;
    } else if (extension == "txt") {
        choice.Format = DocumentFormat::PlainText;
    } else {
        choice.Format = data.find("\x1B[") != std::string_view::npos ? DocumentFormat::Ansi : DocumentFormat::PlainText;
    }
    ImportFault fault;
    if (choice.Format == DocumentFormat::PlainText && !LooksLikeText(data, fault)) choice.Refused = fault;
    return choice;
}

namespace {

// Where a text art file's drawing ends its lines with LF alone, LF starts a
// new line unless the caller asks for ANSI.SYS's LF; a note says so.
LineFeed ChooseLineFeed(std::string_view data, const ImportChoices& choices, ImportedDocument& document) {
    if (choices.StrictLineFeeds || !LinesEndInLfAlone(data)) return LineFeed::Down;
    document.Notes.push_back("LF line ends without CR: each LF read as CR LF, a new line; "
                             "--strict-lf reads LF as ANSI.SYS does, one row down");
    return LineFeed::NewLine;
}

std::string TundraColourNote(const TundraDrawDocument& tundra) {
    char error[32];
    std::snprintf(error, sizeof error, "%.1f", tundra.LargestError);
    std::string note = "TundraDraw colours: the document uses " + std::to_string(tundra.Colours) +
                       (tundra.Colours == 1 ? " colour" : " colours");
    if (tundra.Colours > 16) {
        note += ", more than the 16 of a text screen: the 16 it uses most are its palette and " +
                std::to_string(tundra.NearestCells) + (tundra.NearestCells == 1 ? " cell is" : " cells are") +
                " drawn in the nearest of them";
    } else {
        note += ", all of them in its palette";
    }
    return note + "; the largest colour error is " + error + " (of 441.7, in 8-bit red, green and blue)";
}

}  // namespace

bool ImportDocument(std::string_view file, DocumentFormat format, ImportedDocument& document,
                    ImportFault& fault, const ImportChoices& choices) {
    document = ImportedDocument{};
    if (format == DocumentFormat::Source) {
        if (choices.CodePage && *choices.CodePage != DefaultCodePage) {
            fault = ImportFault::Whole("the document source is in code page 437; --codepage=" +
                                       std::to_string(*choices.CodePage) + " cannot be given for it");
            return false;
        }
        return ImportSource(file, document, fault);
    }

    SauceSplit split;
    if (!SplitSauce(file, split, fault)) return false;
    const int sauceWidth = split.Sauce ? split.Sauce->Width() : 0;
    if (sauceWidth != 0 && sauceWidth != ViewerWidth) {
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
        case DocumentFormat::Ansi:
            NoteAfterEnd(split.Data(), document);
            read = ReadAnsiArt(split.Data(), document.Cells, document.Notes, fault,
                               ChooseLineFeed(split.Data(), choices, document));
            break;
        case DocumentFormat::Pcboard:
            NoteAfterEnd(split.Data(), document);
            read = ReadPcboard(split.Data(), document.Cells, document.Notes, fault,
                               ChooseLineFeed(split.Data(), choices, document));
            break;
        case DocumentFormat::Avatar:
            NoteAfterEnd(split.Data(), document);
            read = ReadAvatar(split.Data(), document.Cells, document.Notes, fault,
                              ChooseLineFeed(split.Data(), choices, document));
            break;
        case DocumentFormat::IceDraw:
        case DocumentFormat::ArtWorx: {
            CellsWithLook art;
            read = format == DocumentFormat::IceDraw ? ReadIceDraw(split.Data(), art, fault)
                                                     : ReadArtWorx(split.Data(), art, fault);
            document.Cells = std::move(art.Cells);
            if (art.Palette && !IsBiosPalette(*art.Palette)) document.Look.Palette = art.Palette;
            document.Look.Font = std::move(art.Font);
            document.IceColours = true;
            break;
        }
        case DocumentFormat::TundraDraw: {
            TundraDrawDocument tundra;
            read = ReadTundraDraw(split.Data(), tundra, fault);
            document.Cells = std::move(tundra.Cells);
            document.Look.Palette = tundra.Palette;
            document.IceColours = tundra.IceColours;
            if (read) document.Notes.push_back(TundraColourNote(tundra));
            break;
        }
        case DocumentFormat::Binary:
            read = ReadBinaryScreen(split.Data(), ViewerWidth, document.Cells, fault);
            break;
        case DocumentFormat::XBin: {
            XBinDocument xbin;
            read = ReadXBin(split.Body, xbin, fault);
            document.Cells = std::move(xbin.Cells);
            document.IceColours = xbin.IceColours;
            document.Look.Palette = xbin.Palette;
            document.Look.Font = std::move(xbin.Font);
            break;
        }
        case DocumentFormat::Source:
            break;
    }
    if (!read) {
        document = ImportedDocument{};
        return false;
    }
    return true;
}
