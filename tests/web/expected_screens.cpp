// What the browser test expects to see: the viewer run on the simulated PC
// with the keys the test presses, and the screens it shows at the moments
// the test looks, written as JSON.
//
//   web_expected_screens OUTPUT.json
//
// Each screen is the list of runs of scan lines that show consecutive
// glyph rows of one text row (as the VGA walks the 400 lines, Line Compare
// split included), with that row's 80 cells as hex, character then
// attribute. "document" holds the document image's rows the same way.
#include <cstdio>
#include <string>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "platform/sim/monitor.h"
#include "host/loader/program_loader.h"

namespace {

constexpr int64_t Ms = 1000000;

// The key script: End, Home, Esc, each well after the screen has settled.
constexpr int64_t EndAtMs = 2000;
constexpr int64_t HomeAtMs = 3000;
constexpr int64_t EscAtMs = 4000;
constexpr int64_t SettledMs = 900;  // after a key, when its view is looked at

std::string Hex(const uint8_t* bytes, size_t count) {
    static const char Digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += Digits[bytes[i] >> 4];
        out += Digits[bytes[i] & 15];
    }
    return out;
}

std::string ScreenJson(const DisplaySnapshot& display) {
    ScanLineMap map = MapScanLines(display.Crtc);
    std::string out = "{\"runs\": [";
    for (const ScanLineRun& run : ScanLineRuns(map)) {
        uint8_t cells[RowBytes];
        for (int column = 1; column <= 80; ++column) {
            cells[(column - 1) * 2] = CharacterAt(display, map[run.First].RowOffset, column);
            cells[(column - 1) * 2 + 1] = AttributeAt(display, map[run.First].RowOffset, column);
        }
        char head[96];
        std::snprintf(head, sizeof head, "%s\n  {\"y\": %d, \"lines\": %d, \"glyphRow\": %d, \"cells\": \"",
                      run.First == 0 ? "" : ",", run.First, run.Last - run.First + 1, map[run.First].GlyphRow);
        out += head + Hex(cells, sizeof cells) + "\"}";
    }
    return out + "]}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_expected_screens OUTPUT.json\n");
        return 2;
    }
    SimulatedPc pc;
    pc.RecordFrames(true);
    pc.SetTimeLimit(20000 * Ms);
    pc.Keys().Tap(KeyEnd, EndAtMs * Ms);
    pc.Keys().Tap(KeyHome, HomeAtMs * Ms);
    pc.Keys().Tap(KeyEsc, EscAtMs * Ms);
    RunOutcome outcome = RunProgram(pc);
    if (!outcome.Exited) {
        std::fprintf(stderr, "web_expected_screens: the viewer did not exit: %s\n", outcome.Why.c_str());
        return 1;
    }
    const DisplaySnapshot* firstView = FrameShownAt(pc.Frames(), (EndAtMs - 100) * Ms);
    const DisplaySnapshot* endView = FrameShownAt(pc.Frames(), (EndAtMs + SettledMs) * Ms);
    const DisplaySnapshot* homeView = FrameShownAt(pc.Frames(), (HomeAtMs + SettledMs) * Ms);
    if (!firstView || !endView || !homeView) {
        std::fprintf(stderr, "web_expected_screens: the simulated PC recorded no frames\n");
        return 1;
    }
    DisplaySnapshot closing = pc.Display();

    std::string json = "{\n\"rowsPerDocument\": " + std::to_string(DocumentImageBytes / RowBytes) +
                       ",\n\"viewportRows\": " + std::to_string(ViewportBytes / RowBytes) + ",\n\"document\": [";
    for (int row = 0; row < DocumentImageBytes / RowBytes; ++row) {
        json += (row == 0 ? "\n  \"" : ",\n  \"") + Hex(DocumentImage + row * RowBytes, RowBytes) + "\"";
    }
    json += "],\n\"cursor\": {\"row\": " + std::to_string(pc.CursorRow()) +
            ", \"column\": " + std::to_string(pc.CursorColumn()) + "},\n";
    json += "\"firstView\": " + ScreenJson(*firstView) + ",\n";
    json += "\"endView\": " + ScreenJson(*endView) + ",\n";
    json += "\"homeView\": " + ScreenJson(*homeView) + ",\n";
    json += "\"closing\": " + ScreenJson(closing) + "\n}\n";

    FILE* file = std::fopen(argv[1], "w");
    if (!file || std::fwrite(json.data(), 1, json.size(), file) != json.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "web_expected_screens: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
