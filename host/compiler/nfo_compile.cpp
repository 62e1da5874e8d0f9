// Build tool and document compiler: reads a document in any of the formats
// it knows, writes the C++ definition of DocumentImage that the host
// build's simulated PC carries, makes viewer files (--exe: the DOS build
// carries its document in the file, not in its code), and exports the
// document as BIN, PNG or terminal text. See compile_options.h for the command line.
//
// A fault is reported as "FILE:LINE:COLUMN: fault" or "FILE: byte N: fault"
// and nothing is written. Standard output that cannot take all it is
// given is a fault as well.
#include <cstdio>

#include "host/compiler/compile_options.h"
#include "host/compiler/compile_run.h"
#include "host/compiler/standard_output.h"

namespace {

// Writes `bytes` and closes standard output; false once it has said why not.
bool Finish(const std::string& bytes) {
    std::string error;
    if (WriteStandardOutput(bytes, error) && CloseStandardOutput(error)) return true;
    std::fprintf(stderr, "nfo_compile: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CompileOptions options;
    std::string error;
    if (!ParseCompileOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "nfo_compile: %s\n%s", error.c_str(), CompileUsage);
        return 2;
    }
    if (options.Help) {
        return Finish(CompileUsage) ? 0 : 1;
    }
    const CompileResult result = RunCompiler(options);
    // With the terminal text on standard output, the report goes beside the faults.
    const bool reportBesideFaults = !result.TerminalText.empty() || options.TerminalExport == "-";
    if (reportBesideFaults) std::fputs(result.Report.c_str(), stderr);
    std::fputs(result.Faults.c_str(), stderr);
    if (!Finish(reportBesideFaults ? result.TerminalText : result.Report)) return 1;
    return result.Status;
}
