// Every frame of a viewer run, told apart by what it shows: which view of
// the document (by its first row), where the status page starts, or a view
// that moved while the frame was drawn. Used on DOSBox's video capture and
// on the simulated PC's frames alike, so that the two runs can be laid side
// by side frame by frame.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/dosbox/screen_table.h"

struct FrameClass {
    enum class Kind { Other, View, Torn };
    Kind What = Kind::Other;
    int View = -1;       // index into the document views: first row shown - 1
    int LowerView = -1;  // Torn: the view below the tear
    int TearLine = -1;   // Torn: the first scan line of the lower view (or earlier)
    // Torn: drawn while the newer view (LowerView) was being copied over
    // the older one (View), some bands of scan lines in the middle of it.
    bool DuringCopy = false;
    int StatusFrom = 400;  // first scan line of the status page; 400: none
    uint64_t Hash = 0;   // of the whole picture
};

// DOSBox 0.74 draws a frame in bands of 100 scan lines.
constexpr int DosboxBandLines = 100;

class FrameClassifier {
public:
    // `views` as DocumentViews gives them. `bandLines`: the emulator draws a
    // frame in bands of that many scan lines, each from text memory as it is
    // when the band is drawn (DOSBox 0.74: 100; DOSBox-X, as a VGA: 1).
    FrameClassifier(const std::vector<DisplaySnapshot>& views, const ScreenTable& table,
                    int bandLines = DosboxBandLines);
    FrameClass Classify(const std::vector<uint8_t>& rgb) const;
    int ViewCount() const { return static_cast<int>(DocumentLines.size()); }
    int BandLines() const { return LinesABand; }

private:
    int StatusStart(const std::vector<uint64_t>& lines, int from) const;
    bool DrawnDuringCopy(const std::vector<uint8_t>& rgb, int older, int newer, int statusFrom,
                         int& tearLine) const;
    bool FindCopyTear(const std::vector<uint8_t>& rgb, const std::vector<uint64_t>& lines,
                      FrameClass& result) const;
    bool FindLineCopyTear(const std::vector<uint8_t>& rgb, const std::vector<uint64_t>& lines,
                          FrameClass& result) const;
    bool LineDuringCopy(const std::vector<uint8_t>& rgb, int y, const std::vector<uint8_t>& oldRgb,
                        const std::vector<uint8_t>& newRgb) const;
    ScreenTable Table;
    int LinesABand;
    std::vector<DisplaySnapshot> WholeViews;           // by view, no split
    std::vector<std::vector<uint64_t>> DocumentLines;  // by view, by scan line, no split
    std::vector<uint64_t> StatusLines;                 // the status page from its top
};

// A run of frames that show the same picture.
struct FrameRun {
    FrameClass Class;
    int FirstFrame = 0;
    int Frames = 0;
};

// What a frame stands for in the order of screens: a torn frame for the
// view below its tear, the one the program has just moved to; a view for
// itself; any other picture for that picture.
uint64_t SequenceKey(const FrameClass& frame);

// The runs of frames with the same sequence key, from the first frame with
// the key `firstKey` to the last frame that shows the document; a torn
// frame's run takes the class of the view it stands for. Empty if no frame
// has `firstKey`.
std::vector<FrameRun> ViewerRuns(const std::vector<FrameClass>& frames, uint64_t firstKey);

// A run of one-row steps in one direction with the status page where it
// is: the rows moved, and the frames from the first that shows a step to
// the last (one row a frame: as many frames as rows).
struct Stride {
    int Rows = 0;
    int Frames = 0;
    int FirstFrame = 0;  // the first frame that shows a step
};

// Every stride of the views in `runs` (as ViewerRuns gives them, views
// only), in order. A jump, a still picture of another split or a turn ends
// one.
std::vector<Stride> Strides(const std::vector<FrameRun>& runs);

// The stride with the most rows; Rows 0 if the view never moved by a row.
Stride LongestStride(const std::vector<FrameRun>& runs);

// The status bar's slides over the views in `runs`: from the first view
// to the first frame with the bar all the way up, and from the frame after
// the last one with the bar up to the last view. -1 if the run has no
// such slide.
int SlideInFrames(const std::vector<FrameRun>& runs);
int SlideOutFrames(const std::vector<FrameRun>& runs);

// "rows 24-46" and the split, for messages.
std::string Describe(const FrameClass& frame);

uint64_t PictureHash(const std::vector<uint8_t>& rgb);
