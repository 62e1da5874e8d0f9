// One run of the document compiler: reads the document, makes the viewer's
// image and the exports that the options ask for, and writes them all or,
// on any fault, none.
#pragma once

#include <string>

#include "host/compiler/compile_options.h"
#include "host/viewer_file/carried_block_writer.h"
#include "host/viewer_file/viewer_texts.h"

struct CompileResult {
    int Status = 0;      // 0 done, 1 refused or failed
    std::string Report;  // what was read and done, a line each
    std::string Faults;  // why not, "FILE: ..." a line each
    std::string Warnings;  // what was done but may not be what was meant, a line each
    std::string StandardOutput;  // the output named "-", for standard output
    CarriedData Carried;       // what a viewer of the document carries, once its image is made
    int ClosingLineCount = -1;  // with SauceClosingLines: how many the viewer has (its switch hint follows)
};

CompileResult RunCompiler(const CompileOptions& options);

// Reads the whole of file `path` ("-": standard input) into `bytes` (at
// most 64 MiB, far more than any document); false with `error` as "PATH:
// fault".
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Reads the texts file `path` over `texts` (see texts_file.h); a file far
// larger than any texts file is refused as one before it is read whole.
// False with `error` as "PATH: fault" or "PATH:LINE: fault".
bool ReadTextsFromFile(const std::string& path, ViewerTexts& texts, std::string& error);

// The C++ definition of DocumentImage for an image, and whether its
// viewer shows bit 7 as a bright background.
std::string ImageDefinition(const std::vector<uint8_t>& image, bool brightBackgrounds = false);
