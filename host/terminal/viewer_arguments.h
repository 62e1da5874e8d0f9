// The terminal viewer's command line:
//
//   tolv_nfo [OPTIONS] [DOCUMENT] [ARGUMENTS]
//
// The options are nfo_compile's --texts, --format, --blink, --codepage and
// --encoding, for the viewer it makes of DOCUMENT (any format the compiler reads), and --help
// and --version. Without DOCUMENT the viewer carries the build's own
// document, unless standard input is not a terminal: then the document is
// read from it, as from a DOCUMENT of "-". ARGUMENTS are the program's DOS
// command tail, as for TOLV_NFO.EXE. The first argument after the options
// is DOCUMENT unless it is a DOS switch: a "/" and no other "/" in it
// ("/tolv").
#pragma once

#include <string>

#include "host/command_line/option_table.h"
#include "host/compiler/compile_options.h"
#include "host/viewer_file/carried_block_writer.h"

struct ViewerArguments {
    CompileOptions Options;  // Options.Document empty: the build's own
    std::string Tail;        // the DOS command tail
    bool Help = false;       // --help: the usage, nothing else
    bool Version = false;    // --version: the version, nothing else
};

// Every option of tolv_nfo, in the order of its --help.
const OptionTable& ViewerCommandTable();

// What tolv_nfo --help prints.
std::string ViewerUsage();

// Reads `arguments` (argv without the program name), with standard input
// a terminal or not; false, with `error` saying what is wrong in one line,
// for an unknown or wrong option or a tail too long.
bool ParseViewerArguments(int count, const char* const* arguments, bool inputIsTerminal, ViewerArguments& viewer,
                          std::string& error);

// The carried data of the viewer `viewer` asks for; false, with `error`
// holding the compiler's faults, when the document or the texts file
// cannot be made into one. `closingRows` is how many rows of its closing
// screen are the user's to keep: -1 for all (the project's own document,
// or texts of the user's), else the rows of the SAUCE lines that name a
// document of someone else's, without the project's switch hint.
bool MakeViewerData(const ViewerArguments& viewer, CarriedData& carried, int& closingRows, std::string& error);

// The document `viewer` names (or the build's own) as UTF-8 text with
// colours, as nfo_compile --terminal writes it; false, with `error`
// holding the compiler's faults, when it cannot be read.
bool DocumentText(const ViewerArguments& viewer, std::string& text, std::string& error);
