// dosbox_pace TABLE VIDEO: the paces of one run of the pace benchmark, read
// from DOSBox's video capture of it (pace_benchmark.py makes the run: the
// viewer started, a page step down from the top, Home, Down held, Esc).
// Prints one line for each pace:
//
//   slide-in FRAMES         frames from the first view until the bar is up
//   page-step ROWS FRAMES   the first stride: its rows and frames
//   hold ROWS FRAMES        the longest stride after it
//   slide-out FRAMES        frames from the bar's first step down until it is gone
//   half-drawn FRAMES       frames while the viewer ran that show no view
//                           (a view caught while it was being copied)
//
// A pace that the video does not show prints -1 for its figures.
//
// dosbox_pace --first-view TABLE VIDEO: for a video of the viewer started
// by a batch file that clears the screen first, prints
//
//   first-view FRAMES       frames from the first blank screen to the first view
//
// (-1 if the video shows no first view). Exit status 0, or 2 with a message
// for bad input.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/dosbox/dosbox_video.h"
#include "tests/dosbox/frame_timeline.h"
#include "tests/dosbox/screen_table.h"
#include "tests/dosbox/sim_expectation.h"

namespace {

struct BadInput : std::runtime_error {
    explicit BadInput(const std::string& what) : std::runtime_error(what) {}
};

// Every frame of the video, classified; whether each is a blank screen
// (black but for the cursor's cell in the top left corner) in `blank`.
std::vector<FrameClass> ReadFrames(const std::string& tablePath, const std::string& videoPath, std::vector<bool>& blank) {
    ScreenTable table;
    std::string error;
    if (!LoadTable(tablePath, table, error)) {
        throw BadInput(error);
    }
    FrameClassifier classifier(DocumentViews(), table);
    std::vector<FrameClass> frames;
    VideoInfo info;
    auto read = [&](int, const std::vector<uint8_t>& rgb) {
        frames.push_back(classifier.Classify(rgb));
        bool black = true;
        for (size_t at = 0; at < rgb.size() && black; ++at) {
            size_t pixel = at / 3, x = pixel % ScreenWidth, y = pixel / ScreenWidth;
            black = rgb[at] == 0 || (x < GlyphWidth && y < GlyphHeight);
        }
        blank.push_back(black);
    };
    if (!ReadDosboxVideo(videoPath, read, info, error)) {
        throw BadInput(videoPath + ": " + error);
    }
    return frames;
}

// The first view: the top of the document, the status bar not yet in.
FrameClass FirstView() {
    FrameClass first;
    first.What = FrameClass::Kind::View;
    first.View = 0;
    return first;
}

void PrintFirstView(const std::vector<FrameClass>& frames, const std::vector<bool>& blank) {
    // A first view drawn within the frame after the prompt's counts 0.
    int cleared = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        bool shown = SequenceKey(frames[i]) == SequenceKey(FirstView());
        if (cleared < 0 && (blank[i] || shown)) {
            cleared = static_cast<int>(i);
        }
        if (shown) {
            std::cout << "first-view " << i - cleared << "\n";
            return;
        }
    }
    std::cout << "first-view -1\n";
}

void PrintPaces(const std::vector<FrameClass>& frames) {
    std::vector<FrameRun> views;
    int halfDrawn = 0;
    for (const FrameRun& run : ViewerRuns(frames, SequenceKey(FirstView()))) {
        if (run.Class.What == FrameClass::Kind::View) {
            views.push_back(run);
        } else {
            halfDrawn += run.Frames;
        }
    }
    std::vector<Stride> strides = views.empty() ? std::vector<Stride>() : Strides(views);
    Stride page = strides.empty() ? Stride{-1, -1, 0} : strides.front();
    Stride hold{-1, -1, 0};
    for (size_t i = 1; i < strides.size(); ++i) {
        if (strides[i].Rows > hold.Rows) {
            hold = strides[i];
        }
    }
    std::cout << "slide-in " << (views.empty() ? -1 : SlideInFrames(views)) << "\n"
              << "page-step " << page.Rows << " " << page.Frames << "\n"
              << "hold " << hold.Rows << " " << hold.Frames << "\n"
              << "slide-out " << (views.empty() ? -1 : SlideOutFrames(views)) << "\n"
              << "half-drawn " << halfDrawn << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool firstView = !args.empty() && args[0] == "--first-view";
    if (args.size() != (firstView ? 3u : 2u)) {
        std::cerr << "usage: dosbox_pace [--first-view] TABLE VIDEO\n";
        return 2;
    }
    try {
        std::vector<bool> blank;
        std::vector<FrameClass> frames = ReadFrames(args[firstView ? 1 : 0], args[firstView ? 2 : 1], blank);
        if (firstView) {
            PrintFirstView(frames, blank);
        } else {
            PrintPaces(frames);
        }
        return 0;
    } catch (const std::exception& bad) {
        std::cerr << "dosbox_pace: " << bad.what() << "\n";
        return 2;
    }
}
