// Build tool and document compiler: reads a document in any of the formats
// it knows, writes the C++ definition of DocumentImage that the host
// build's simulated PC carries, makes viewer files (--exe: the DOS build
// carries its document in the file, not in its code), and exports the
// document as BIN, PNG or terminal text. See compile_options.h for the command line.
//
// A fault is reported as "nfo_compile: FILE:LINE:COLUMN: fault" or
// "nfo_compile: FILE: byte N: fault" and nothing is written. Standard
// output that cannot take all it is given is a fault as well.
#include <cstdio>
#include <string>

#include "host/command_line/option_table.h"
#include "host/compiler/compile_options.h"
#include "host/compiler/compile_run.h"
#include "host/compiler/standard_output.h"

namespace {

constexpr const char* Tool = "nfo_compile";

// Writes `bytes` and closes standard output; false once it has said why not.
bool Finish(const std::string& bytes) {
    std::string error;
    if (WriteStandardOutput(bytes, error) && CloseStandardOutput(error)) return true;
    std::fprintf(stderr, "%s: %s\n", Tool, error.c_str());
    return false;
}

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
        return Finish(CompileUsage()) ? 0 : 1;
    }
    if (options.Version) {
        return Finish(VersionLine(Tool)) ? 0 : 1;
    }
    const CompileResult result = RunCompiler(options);
    // With an output on standard output, the report goes beside the faults.
    const bool reportBesideFaults = options.WritesStandardOutput();
    if (reportBesideFaults) std::fputs(result.Report.c_str(), stderr);
    PutNamed(result.Warnings, "warning: ");
    PutNamed(result.Faults);
    if (!Finish(reportBesideFaults ? result.StandardOutput : result.Report)) return 1;
    return result.Status;
}
