// One run of the document compiler: reads the document, makes the viewer's
// image and the exports that the options ask for, and writes them all or,
// on any fault, none.
#pragma once

#include <string>

#include "host/compiler/compile_options.h"

struct CompileResult {
    int Status = 0;      // 0 done, 1 refused or failed
    std::string Report;  // what was read and done, a line each
    std::string Faults;  // why not, "FILE: ..." a line each
    std::string TerminalText;  // the terminal export, when it goes to standard output
};

CompileResult RunCompiler(const CompileOptions& options);

// The C++ definition of DocumentImage for an image, and whether its
// viewer shows bit 7 as a bright background.
std::string ImageDefinition(const std::vector<uint8_t>& image, bool brightBackgrounds = false);
