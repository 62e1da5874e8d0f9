// Build tool and document compiler: reads a document in any of the formats
// it knows, writes the C++ definition of DocumentImage that the host
// build's simulated PC carries, makes viewer files (--exe: the DOS build
// carries its document in the file, not in its code), and exports the
// document as BIN, PNG or terminal text. See compile_options.h for the command line.
//
// A fault is reported as "FILE:LINE:COLUMN: fault" or "FILE: byte N: fault"
// and nothing is written.
#include <cstdio>

#include "host/compiler/compile_options.h"
#include "host/compiler/compile_run.h"

int main(int argc, char** argv) {
    CompileOptions options;
    std::string error;
    if (!ParseCompileOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "nfo_compile: %s\n%s", error.c_str(), CompileUsage);
        return 2;
    }
    if (options.Help) {
        std::fputs(CompileUsage, stdout);
        return 0;
    }
    const CompileResult result = RunCompiler(options);
    // With the terminal text on standard output, the report goes beside the faults.
    std::fputs(result.Report.c_str(), result.TerminalText.empty() && options.TerminalExport != "-" ? stdout : stderr);
    std::fputs(result.Faults.c_str(), stderr);
    std::fwrite(result.TerminalText.data(), 1, result.TerminalText.size(), stdout);
    return result.Status;
}
