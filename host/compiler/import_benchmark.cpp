// The compiler importing and drawing each art example to PNG, beside
// ansilove drawing the same files to PNG, in the same run; then the ratio
// of the times. Both run as programs, file in, PNG out; the compiler's
// import and drawing are also timed inside this process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "host/compiler/document_format.h"
#include "host/compiler/document_picture.h"
#include "host/picture/png_file.h"
#include "host/picture/screen_picture.h"
#include "host/compiler/screen_width.h"

// POSIX leaves this declaration to the program. Run passes it on so that the programs started see
// the same environment as this process.
extern char** environ;

namespace {

// Relative to ART_EXAMPLES_DIR. The stem names the benchmarks and the row in the last table, so
// two examples with one stem would share their times.
const char* const Examples[] = {"burps/bs-alove.ans", "burps/bs-ansilove.ans", "cleaner/cl!-al02.ans",
                                "cleaner/cl!-al05.ans", "nail/n-silove.ans"};

// The static makes the folder once, on the first call, and later calls give the same name. mkdtemp
// writes over the X's in place, which is why it gets a buffer it may change.
std::string OutputDirectory() {
    static const std::string directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "import_benchmark_XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return directory;
}

// Starts the program and waits for it; true only for a normal exit with status 0, so death by a
// signal counts as failure. posix_spawn does not search PATH, so the first argument has to be a
// usable path. The pointers in argv borrow from `arguments`.
bool Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One iteration is a whole process, from its start to its exit. The work is done in the child, so
// these benchmarks are registered with UseRealTime: this process's CPU time would leave it out.
void Program(benchmark::State& state, std::vector<std::string> arguments) {
    for (auto _ : state) {
        if (!Run(arguments)) {
            state.SkipWithError(("failed: " + arguments[0]).c_str());
            return;
        }
    }
}

// The file and the font are loaded before the loop, so unlike Program this times neither them nor
// the start of a process.
void InProcess(benchmark::State& state, const std::string& path, const std::string& png) {
    std::ifstream in(path, std::ios::binary);
    const std::string file(std::istreambuf_iterator<char>(in), {});
    Font8x16 font;
    std::string error;
    if (!LoadConsoleFont(DefaultConsoleFontPath(), font, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        ImportedDocument document;
        ImportFault fault;
        CellGrid cells;
        std::string note;
        // The order matters: each step fills what the next one reads, and || stops at the first
        // failure. cells.Rows() is evaluated only after FitScreenWidth has succeeded.
        if (!ImportDocument(file, DetectFormat(path, file).Format, document, fault) ||
            !FitScreenWidth(document.Cells, cells, note, error) ||
            !WritePalettePng(png, ScreenWidth, cells.Rows() * GlyphHeight, RenderDocument(cells, font), VgaPalette,
                             error)) {
            state.SkipWithError("cannot import and draw the example");
            return;
        }
    }
}

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `Run` here is the reporter's own type, which hides the function above. The accumulated time
    // covers all iterations: 0.5 s over 100 gives 0.005 s. Aggregates such as means are passed
    // over, and a repeated benchmark keeps its last time.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                Seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Seconds;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string examples = ART_EXAMPLES_DIR;
    const std::string out = OutputDirectory();
    for (const char* example : Examples) {
        const std::string path = examples + "/" + example;
        const std::string name = std::filesystem::path(example).stem().string();
        // UseRealTime also adds "/real_time" to the reported name, which the lookups after the run
        // have to spell out.
        benchmark::RegisterBenchmark(("compiler/" + name).c_str(), Program,
                                     std::vector<std::string>{NFO_COMPILE_PATH, "--quiet",
                                                              "--png=" + out + "/compiler.png", path})
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ansilove/" + name).c_str(), Program,
                                     std::vector<std::string>{ANSILOVE_PATH, "-q", "-o", out + "/ansilove.png", path})
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("in_process/" + name).c_str(), InProcess, path, out + "/in_process.png")
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    // Takes the library's own flags out of argv, so a filter may leave some benchmarks unrun.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-14s %12s %12s %14s %18s\n", "file", "compiler ms", "ansilove ms", "in-process ms",
                "ansilove/compiler");
    for (const char* example : Examples) {
        const std::string name = std::filesystem::path(example).stem().string();
        // A name that failed or was filtered out has no entry, and [] then gives 0.
        const double compiler = reporter.Seconds["compiler/" + name + "/real_time"];
        const double ansilove = reporter.Seconds["ansilove/" + name + "/real_time"];
        const double inProcess = reporter.Seconds["in_process/" + name + "/real_time"];
        // Without both times there is no ratio, and a zero would be divided by. A missing
        // in-process time only prints as 0.00.
        if (compiler <= 0 || ansilove <= 0) continue;
        // Times go from seconds to milliseconds. 30 ms for ansilove against 10 ms for the compiler
        // prints 3.00, so above 1 the compiler is the faster.
        std::printf("%-14s %12.2f %12.2f %14.2f %18.2f\n", name.c_str(), compiler * 1e3, ansilove * 1e3,
                    inProcess * 1e3, ansilove / compiler);
    }
    std::filesystem::remove_all(out);
    return 0;
}
