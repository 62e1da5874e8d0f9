// Build tool and document compiler: reads a document in any of the formats
// it knows, writes the C++ definition of DocumentImage that the host
// build's simulated PC carries, makes viewer files (--exe: the DOS build
// carries its document in the file, not in its code), and exports the
// document as BIN, PNG or terminal text. See compile_options.h for the command line.
//
// A fault is reported as "nfo_compile: FILE:LINE:COLUMN: fault" or
// "nfo_compile: FILE: byte N: fault" and nothing is written.
#include <cstdio>
#include <string>

#include "host/command_line/option_table.h"
#include "host/compiler/compile_options.h"
#include "host/compiler/compile_run.h"

namespace {

constexpr const char* Tool = "nfo_compile";

// Writes each line of `lines` to standard error after the tool's name and
// `kind`.
void PutNamed(const std::string& lines, const char* kind = "") {
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        std::fprintf(stderr, "%s: %s%s\n", Tool, kind, lines.substr(start, end - start).c_str());
        start = end + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CompileOptions options;
    std::string error;
    if (!ParseCompileOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s; %s\n", Tool, error.c_str(), HelpHint(Tool).c_str());
        return 2;
    }
    if (options.Help) {
        std::fputs(CompileUsage().c_str(), stdout);
        return 0;
    }
    if (options.Version) {
        std::fputs(VersionLine(Tool).c_str(), stdout);
        return 0;
    }
    const CompileResult result = RunCompiler(options);
    // With an output on standard output, the report goes beside the faults.
    std::fputs(result.Report.c_str(), options.WritesStandardOutput() ? stderr : stdout);
    PutNamed(result.Warnings, "warning: ");
    PutNamed(result.Faults);
    std::fwrite(result.StandardOutput.data(), 1, result.StandardOutput.size(), stdout);
    return result.Status;
}
