// The terminal viewer's command line:
//
//   tolv_nfo [--texts=FILE] [--format=NAME] [--blink=keep|fold|ice] [--codepage=N] [--encoding=NAME] [DOCUMENT] [ARGUMENTS]
//
// The options are nfo_compile's, for the viewer it makes of DOCUMENT (any
// format the compiler reads); without DOCUMENT the viewer carries the
// build's own document. ARGUMENTS are the program's DOS command tail, as
// for TOLV_NFO.EXE. The first argument after the options is DOCUMENT
// unless it is a DOS switch: a "/" and no other "/" in it ("/tolv").
#pragma once

#include <string>

#include "host/compiler/compile_options.h"
#include "host/viewer_file/carried_block_writer.h"

struct ViewerArguments {
    CompileOptions Options;  // Options.Document empty: the build's own
    std::string Tail;        // the DOS command tail
};

// Reads `arguments` (argv without the program name); false, with `error`
// saying what is wrong, for an unknown or wrong option or a tail too long.
bool ParseViewerArguments(int count, const char* const* arguments, ViewerArguments& viewer, std::string& error);

// The carried data of the viewer `viewer` asks for; false, with `error`
// holding the compiler's faults, when the document or the texts file
// cannot be made into one.
bool MakeViewerData(const ViewerArguments& viewer, CarriedData& carried, std::string& error);
