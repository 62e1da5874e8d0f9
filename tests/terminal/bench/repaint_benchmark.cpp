// The painter's work per frame: composing the screen from the display
// state, and the repaint of a row step and of a page step (23 row steps),
// with the bytes each writes as a counter.
#include <benchmark/benchmark.h>

#include <vector>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "host/terminal/screen_painter.h"
#include "tests/terminal/simulated_screens.h"

namespace {

// The document from row `first` under the bar, as the viewer shows it.
TextScreen Viewed(int first) {
    // Simulated once, on the first call, since only the 23 document rows differ between calls. The
    // screen is taken at 1.9 s, before the Esc at 2 s can close the program.
    static const TextScreen Bar = SimulatedScreens({{KeyEsc, 2000000000}}, {1900000000})[0];
    TextScreen screen = Bar;
    std::vector<uint8_t> image(DocumentImage, DocumentImage + DocumentImageBytes);
    for (int row = 0; row < 23; ++row) {
        // Replaces rows 0 to 22 only; the rows below keep the bar.
        screen[row] = LineAt(image, (first + row) * RowBytes);
    }
    return screen;
}

// The last row the view can start from with 23 document rows still below it: a document of 100
// rows gives 77, showing rows 77 to 99.
const int LastFirstRow = DocumentImageBytes / RowBytes - 23;

ColourDepth DepthOf(const benchmark::State& state) {
    return static_cast<ColourDepth>(state.range(0));
}

void RowStep(benchmark::State& state) {
    std::vector<TextScreen> screens;
    // All screens are built before the timed loop, so that only painting is measured.
    for (int first = 0; first <= LastFirstRow; ++first) {
        screens.push_back(Viewed(first));
    }
    ScreenPainter painter(DepthOf(state));
    painter.Reset(0, 0);
    std::string bytes;
    // This first paint is neither timed nor counted: the loop clears its bytes before painting
    // again.
    painter.Paint(screens[0], bytes);
    size_t step = 0, total = 0, steps = 0;
    for (auto _ : state) {
        ++step;
        size_t index = step % (2 * LastFirstRow);
        // Folds the step count into a walk down and back up, so that successive screens are always
        // one row apart. With LastFirstRow 77, step 77 gives 77, step 78 gives 76 and step 154
        // gives 0 again.
        index = index <= static_cast<size_t>(LastFirstRow) ? index : 2 * LastFirstRow - index;
        bytes.clear();
        painter.Paint(screens[index], bytes);
        total += bytes.size();
        ++steps;
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes_per_row_step"] = static_cast<double>(total) / static_cast<double>(steps);
}

void PageStep(benchmark::State& state) {
    std::vector<TextScreen> screens;
    for (int first = 0; first <= 23 * 4; ++first) {
        screens.push_back(Viewed(first));
    }
    ScreenPainter painter(DepthOf(state));
    painter.Reset(0, 0);
    std::string bytes;
    painter.Paint(screens[0], bytes);
    size_t total = 0, pages = 0;
    int at = 0, direction = 1;
    for (auto _ : state) {
        for (int i = 0; i < 23; ++i) {
            at += direction;
            bytes.clear();
            painter.Paint(screens[static_cast<size_t>(at)], bytes);
            total += bytes.size();
        }
        // Whole pages of 23 rows land exactly on 0 and 92, so turning here keeps the index within
        // the 93 screens.
        if (at == 23 * 4 || at == 0) {
            direction = -direction;
        }
        ++pages;
    }
    state.counters["bytes_per_page_step"] = static_cast<double>(total) / static_cast<double>(pages);
}

void Compose(benchmark::State& state) {
    SimulatedPc pc;
    // Taken once, outside the loop, so that only the composing is timed.
    DisplaySnapshot display = pc.Display();
    for (auto _ : state) {
        TextScreen screen = ComposeScreen(display.Crtc, display.Text);
        benchmark::DoNotOptimize(screen.data());
    }
}

}  // namespace

BENCHMARK(RowStep)->Arg(static_cast<int>(ColourDepth::Direct))->Arg(static_cast<int>(ColourDepth::Indexed256))
    ->Arg(static_cast<int>(ColourDepth::Basic16));
BENCHMARK(PageStep)->Arg(static_cast<int>(ColourDepth::Direct))->Arg(static_cast<int>(ColourDepth::Indexed256))
    ->Arg(static_cast<int>(ColourDepth::Basic16));
BENCHMARK(Compose);
BENCHMARK_MAIN();
