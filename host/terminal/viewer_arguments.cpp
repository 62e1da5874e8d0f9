/*
 * Turns the command line into a ViewerArguments, and that into either the data the viewer carries
 * or the document as text. ParseViewerArguments comes first; MakeViewerData and DocumentText only
 * read its result. Both fork on Options.Document: a name goes through RunCompiler with a copy of
 * the options, while an empty one means the DocumentImage built into the program, which needs no
 * compiling.
 */
#include "host/terminal/viewer_arguments.h"

#include "host/compiler/compile_run.h"
#include "host/compiler/terminal_export.h"
#include "host/terminal/command_tail.h"
#include "host/viewer_file/texts_file.h"
#include "host/loader/built_document.h"
#include "platform/vga.h"

namespace {

// Whether the build's own document is shown with 16 background colours.
bool BuiltDocumentBright(const ViewerArguments& viewer) {
    // Ice wins outright; the image's own flag counts only when no blink option was named, so
    // another named choice overrides it.
    return viewer.Options.Blink == BlinkBit::Ice || (!viewer.Options.BlinkNamed && DocumentImageBrightBackgrounds);
}

bool IsDosSwitch(const std::string& argument) {
    // "/tolv" is a switch, "/home/a.nfo" a path because of its second slash, and "/" alone is too
    // short. A file in the root directory, "/a.nfo", also counts as a switch; "//a.nfo" does not.
    return argument.size() > 1 && argument[0] == '/' && argument.find('/', 1) == std::string::npos;
}

}  // namespace

const OptionTable& ViewerCommandTable() {
    static const OptionTable table = [] {
        OptionTable options = ViewerOptionTable();
        options.push_back({"help", "", "print this and exit", {}, 'h'});
        options.push_back({"version", "", "print the version and exit"});
        return options;
    }();
    return table;
}

std::string ViewerUsage() {
    return "usage: tolv_nfo [OPTIONS] [DOCUMENT] [ARGUMENTS]\n"
           "Shows DOCUMENT (document source, plain text, ANSI art, BIN or XBin) in the DOS\n"
           "viewer, run on a simulated PC in this terminal; without DOCUMENT, the document\n"
           "read from standard input when it is not a terminal, else the viewer's own.\n"
           "A DOCUMENT of - is standard input. ARGUMENTS go to the DOS program (/tolv).\n"
           "When standard output is not a terminal, the document is written to it as text.\n"
           "Keys: Up, Down, j, k a row; PgUp, PgDn, b, space a page; Home, End, g, G the\n"
           "first and last page; Esc, q leave.\n" +
           OptionLines(ViewerCommandTable());
}

bool ParseViewerArguments(int count, const char* const* arguments, bool inputIsTerminal, ViewerArguments& viewer,
                          std::string& error) {
    viewer = ViewerArguments{};
    SplitArguments split;
    if (!SplitCommandLine(ViewerCommandTable(), count, arguments, true, split, error)) return false;
    // Help wins when both are given. Returning here skips ReadViewerOption, the standard input
    // rule and the DOS tail.
    if (Given(split, "help") || Given(split, "version")) {
        viewer.Help = Given(split, "help");
        viewer.Version = !viewer.Help;
        return true;
    }
    for (const GivenOption& given : split.Options) {
        if (ReadViewerOption(given, viewer.Options, error) == OptionRead::Refused) return false;
    }
    size_t at = 0;
    // Only the first operand can be the document. With "a.nfo /tolv" the tail starts at operand 1;
    // with "/tolv" alone, at stays 0 and the switch goes into the tail.
    if (at < split.Operands.size() && !IsDosSwitch(split.Operands[at])) viewer.Options.Document = split.Operands[at++];
    // Must precede the --format check, so that a format may be given for piped input that has no
    // name.
    if (viewer.Options.Document.empty() && !inputIsTerminal) viewer.Options.Document = "-";
    if (viewer.Options.Document.empty() && viewer.Options.Format) {
        error = "--format names the format of a DOCUMENT, and none is named";
        return false;
    }
    viewer.Options.Quiet = true;
    std::vector<const char*> tail;
    // These pointers borrow from split.Operands, which must stay unchanged until DosCommandTail
    // returns.
    for (; at < split.Operands.size(); ++at) tail.push_back(split.Operands[at].c_str());
    return DosCommandTail(static_cast<int>(tail.size()), tail.data(), viewer.Tail, error);
}

bool MakeViewerData(const ViewerArguments& viewer, CarriedData& carried, int& closingRows, std::string& error) {
    // Set before anything can fail, so -1 also stands after an error.
    closingRows = -1;
    if (!viewer.Options.Document.empty()) {
        CompileOptions options = viewer.Options;
        options.SauceClosingLines = true;
        const CompileResult result = RunCompiler(options);
        if (result.Status != 0) {
            error = result.Faults;
            // Drops just the final newline; those between several faults stay.
            if (!error.empty() && error.back() == '\n') error.pop_back();
            return false;
        }
        carried = result.Carried;
        closingRows = result.ClosingLineCount;
        return true;
    }
    ViewerTexts texts = ProjectTexts();
    // A named document takes its texts file into RunCompiler with the options instead.
    if (!viewer.Options.Texts.empty()) {
        if (!ReadTextsFromFile(viewer.Options.Texts, texts, error)) return false;
    }
    return MakeCarriedData(std::vector<uint8_t>(DocumentImage, DocumentImage + DocumentImageBytes), texts,
                           BuiltDocumentBright(viewer), carried, error);
}

bool DocumentText(const ViewerArguments& viewer, std::string& text, std::string& error) {
    if (!viewer.Options.Document.empty()) {
        CompileOptions options = viewer.Options;
        // With "-" the export comes back in result.StandardOutput.
        options.TerminalExport = "-";
        const CompileResult result = RunCompiler(options);
        if (result.Status != 0) {
            error = result.Faults;
            if (!error.empty() && error.back() == '\n') error.pop_back();
            return false;
        }
        text = result.StandardOutput;
        return true;
    }
    CellGrid cells;
    // Each cell is two bytes, character then attribute: row 1, column 2 starts at RowBytes + 4.
    for (int row = 0; row < DocumentImageBytes / RowBytes; ++row) {
        for (int column = 0; column < RowBytes / 2; ++column) {
            const uint8_t* cell = DocumentImage + row * RowBytes + column * 2;
            cells.Set(row, column, Cell{cell[0], cell[1]});
        }
    }
    text = EncodeTerminalText(cells, BuiltDocumentBright(viewer));
    return true;
}
