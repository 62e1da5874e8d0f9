/*
 * Compares the video recorded from DOSBox with the simulated PC's frames. Both are turned into
 * frame classes by the same classifier and joined into runs, starting from the simulated PC's
 * first view. Torn frames and frames that are no view are judged by themselves; the runs of whole
 * views go on to the checks of slides and movements. A plan that depends on timing is held only to
 * the pace of its moves, other plans to the same screens in the same order. The allowed slack and
 * the measured frame rate are set while the video is read in, before the checks that use them.
 */
#include "tests/dosbox/video_checks.h"

#include <algorithm>
#include <cmath>

#include "tests/dosbox/dosbox_video.h"
#include "tests/dosbox/frame_record.h"

namespace {

// Frames a second of text mode 3: 449 lines of 31.778 us.
constexpr double FrameRateHz = 1e9 / static_cast<double>(FrameNs);

// Refers to the run and the report, which must outlive it. CheckFrames is the way in: the slack
// and the frame rate keep their initial values until it has set them.
class VideoChecks {
public:
    VideoChecks(const ScenarioRun& run, Report& out)
        : Table(run.Table), Plan(run.Plan), Sim(run.Sim), Classifier(*run.Classifier), Events(run.Events),
          Dir(run.Dir), Out(out) {}

    // The frames of DOSBox's video beside the simulated PC's frames.
    void CheckFrames() {
        // Rendering the snapshots first gives the classifier the same kind of input as the video
        // does, so classes from both PCs can be compared by their keys.
        std::vector<FrameClass> simulated;
        for (const DisplaySnapshot& frame : Sim.Frames) {
            simulated.push_back(Classifier.Classify(RenderDisplay(frame, Table).Rgb));
        }
        // This key marks where the viewer's screens begin in both recordings, so that what DOSBox
        // showed before, such as the prompt, stays out. There must be at least one simulated
        // frame.
        uint64_t firstKey = SequenceKey(simulated.front());
        std::vector<FrameClass> dosbox;
        VideoInfo info;
        std::string error;
        // Each frame is classified as it arrives and its pixels are not kept; a frame needed as a
        // picture later has to be read again.
        if (!ReadRunFrames(Dir,
                           [&](int, const std::vector<uint8_t>& rgb) { dosbox.push_back(Classifier.Classify(rgb)); },
                           info, error)) {
            Out.Fail("DOSBox's video capture: " + error);
            return;
        }
        // A movement's length may be a frame off between the two PCs (where
        // in the frame it began), and by the jitter of each end's number.
        FrameSlack = 1 + 2 * info.FrameJitter;
        std::vector<double> starts = EventTimes(Events, "video-start"), stops = EventTimes(Events, "video-stop");
        // The wall-clock span runs from the first start to the last stop. Demanding a positive
        // span avoids a division by zero; without one, FramesPerSecond stays 0 and no rate is
        // reported.
        if (!starts.empty() && !stops.empty() && stops.back() > starts.front()) {
            double wall = stops.back() - starts.front();
            FramesPerSecond = info.Frames / wall;
            Out.Timing("frames-per-second", std::round(FramesPerSecond * 100) / 100,
                       "DOSBox frames a wall-clock second (" + std::to_string(info.Frames) + " frames in " +
                           Fixed(wall, 2) + " s; the video stream says " + Fixed(info.FramesPerSecond, 3) + ")");
        }
        std::vector<FrameRun> simRuns = ViewerRuns(simulated, firstKey);
        std::vector<FrameRun> dosRuns = ViewerRuns(dosbox, firstKey);
        // The first and last run are taken below, so an empty list has to end the check here.
        if (dosRuns.empty()) {
            Out.Fail("no frame of DOSBox's video shows the simulated PC's first view (" +
                     std::to_string(info.Frames) + " frames)");
            return;
        }
        // A run's last frame is its first plus its length less one: 5 frames from frame 120 on end
        // at 124.
        int last = dosRuns.back().FirstFrame + dosRuns.back().Frames - 1;
        Out.Note("DOSBox's video: the viewer's screens in frames " + std::to_string(dosRuns.front().FirstFrame) +
                 "-" + std::to_string(last) + " of " + std::to_string(info.Frames) + "; the simulated PC's in frames " +
                 std::to_string(simRuns.front().FirstFrame) + "-" +
                 std::to_string(simRuns.back().FirstFrame + simRuns.back().Frames - 1));

        // Frames that are no view of the document at all.
        int odd = 0;
        // What is counted are runs of frames, not single frames. Only the first is saved and
        // reported as a failure; the total follows as a note if there are more.
        for (const FrameRun& run : dosRuns) {
            if (run.Class.What == FrameClass::Kind::Other) {
                if (odd++ == 0) {
                    std::string path = Dir + "/frame-" + std::to_string(run.FirstFrame) + ".png";
                    SaveVideoFrame(run.FirstFrame, path);
                    Out.Fail("DOSBox's frame " + std::to_string(run.FirstFrame) +
                             " while the viewer runs is no view of the document the simulated PC shows (saved as " +
                             path + ")");
                }
            }
        }
        if (odd > 1) {
            Out.Note("... " + std::to_string(odd) + " such runs of frames in all");
        }
        // Tearing needs the single frames, not the runs, and only those between the viewer's first
        // and last frame; a tear outside that range is not the viewer's.
        CheckTearing(dosbox, dosRuns.front().FirstFrame, last);

        // Only runs of whole views go on. A torn frame shows parts of two views and would
        // otherwise count as an extra screen that the simulated PC does not have.
        std::vector<FrameRun> dosViews, simViews;
        for (const FrameRun& run : dosRuns) {
            if (run.Class.What == FrameClass::Kind::View) {
                dosViews.push_back(run);
            }
        }
        for (const FrameRun& run : simRuns) {
            if (run.Class.What == FrameClass::Kind::View) {
                simViews.push_back(run);
            }
        }
        ReportSlides(dosViews, simViews);
        // When the plan depends on timing, the two PCs may pass through different screens, so
        // comparing them one by one would fail without cause. Only the size and pace of the moves
        // are judged then.
        if (Plan.TimingDependent) {
            CheckSteps(dosViews);
            ReportHolds(dosViews, simViews);
        } else {
            CompareSequences(dosViews, simViews);
        }
    }

    // Goes through the whole video a second time to pick out one frame, since the first pass kept
    // no pixels. If the frame does not turn up, the picture stays empty and nothing is saved.
    void SaveVideoFrame(int wanted, const std::string& path) {
        Picture picture;
        VideoInfo info;
        std::string error;
        ReadRunFrames(
            Dir,
            [&](int index, const std::vector<uint8_t>& rgb) {
                if (index == wanted) {
                    picture.Rgb = rgb;
                }
            },
            info, error);
        if (!picture.Rgb.empty()) {
            SavePicture(path, picture, Out);
        }
    }

    // Frames in which the view moved while DOSBox drew them, beside the
    // moves the simulated PC made while the beam was on the screen.
    void CheckTearing(const std::vector<FrameClass>& frames, int first, int last) {
        // Tears are sorted by how far apart the two views in the frame are. Views 4 and 5 make a
        // row tear; views 0 and 60 make a jump tear.
        int rowTears = 0, jumpTears = 0, copyTears = 0;
        std::vector<int> tearLines;
        for (int i = first; i <= last; ++i) {
            const FrameClass& frame = frames[i];
            if (frame.What != FrameClass::Kind::Torn) {
                continue;
            }
            if (std::abs(frame.View - frame.LowerView) == 1) {
                ++rowTears;
                // Each scan line is kept once, so the report lists the places where tears occur
                // and not every torn frame.
                if (std::find(tearLines.begin(), tearLines.end(), frame.TearLine) == tearLines.end()) {
                    tearLines.push_back(frame.TearLine);
                }
            } else {
                ++jumpTears;
                // DuringCopy adds 1 or 0, which counts the jump tears that had a copy under way.
                copyTears += frame.DuringCopy;
            }
        }
        std::sort(tearLines.begin(), tearLines.end());
        std::string simulated =
            Sim.RowMovesWhileDrawing
                ? "the simulated PC made " + std::to_string(Sim.RowMovesWhileDrawing) + " of its " +
                      std::to_string(Sim.RowMoves) + " row moves while scan lines " +
                      std::to_string(Sim.FirstDrawnLine) + "-" + std::to_string(Sim.LastDrawnLine) + " were drawn"
                : "the simulated PC made all " + std::to_string(Sim.RowMoves) + " row moves in the vertical retrace";
        std::string tears;
        for (int line : tearLines) {
            tears += (tears.empty() ? "" : ", ") + std::to_string(line);
        }
        // The two PCs must agree on whether row moves tear frames, not on how many do. A tear on
        // one side alone fails; tears on both or on neither pass. If the simulated PC made no row
        // moves and DOSBox shows no row tear, nothing is reported.
        if (Sim.RowMovesWhileDrawing == 0 && rowTears > 0) {
            Out.Fail("DOSBox shows " + std::to_string(rowTears) +
                     " frames torn by a row move (the view moved while the frame was drawn, tear at scan lines " +
                     tears + "), but " + simulated);
        } else if (Sim.RowMovesWhileDrawing > 0 && rowTears == 0) {
            Out.Fail(simulated + ", but no DOSBox frame shows a row move torn across it");
        } else if (rowTears > 0) {
            Out.Ok(simulated + "; DOSBox shows " + std::to_string(rowTears) +
                   " frames torn by a row move, the lower view from scan line " + tears +
                   (Classifier.BandLines() > 1
                        ? " (DOSBox draws a frame in bands of " + std::to_string(Classifier.BandLines()) + " lines)"
                        : std::string(" (DOSBox draws a frame scan line by scan line)")));
        } else if (Sim.RowMoves > 0) {
            Out.Ok(simulated + "; no DOSBox frame is torn by a row move");
        }
        // Jump tears are only noted; they fail nothing.
        if (jumpTears > 0) {
            Out.Note(std::to_string(jumpTears) +
                     " DOSBox frames are torn by a jump (Home, End or a page step's jump to the end), "
                     "which the viewer makes without waiting for the retrace; " +
                     std::to_string(copyTears) + " of them with a band drawn while the jump's copy was under way");
        }
    }

    // The status bar's slides: from the first view until the bar is up,
    // and from the bar's first step down until it is gone.
    void ReportSlides(const std::vector<FrameRun>& dos, const std::vector<FrameRun>& sim) {
        int dosIn = SlideInFrames(dos), simIn = SlideInFrames(sim), dosOut = SlideOutFrames(dos),
            simOut = SlideOutFrames(sim);
        // The first view came late in DOSBox, so its slide-in was counted short by that many
        // frames. With 27 frames before the bar moves against 30 on the simulated PC, 3 are added.
        dosIn += ResizeDelayFrames(dos, sim);
        auto judge = [&](const std::string& what, int dosFrames, int simFrames) {
            std::string text = what + ": " + std::to_string(dosFrames) + " frames in DOSBox, " +
                               std::to_string(simFrames) + " on the simulated PC";
            // A negative count fails by itself, whatever the difference; otherwise the two lengths
            // may lie FrameSlack frames apart.
            if (dosFrames < 0 || simFrames < 0 || std::abs(dosFrames - simFrames) > FrameSlack) {
                Out.Fail(text);
            } else {
                Out.Ok(text);
            }
            // The name of the timing is chosen by comparing the description, so the text passed to
            // judge below and the text here must be changed together.
            Out.Timing(what == "status bar slide-in" ? "slide-in-frames" : "slide-out-frames", dosFrames,
                       "DOSBox frames, simulated PC " + std::to_string(simFrames));
        };
        judge("status bar slide-in", dosIn, simIn);
        judge("status bar slide-out", dosOut, simOut);
    }

    // DOSBox applies the screen size of a mode set some 50 ms after it (its
    // resize delay) and draws text memory in the old size until then. After
    // a start in another mode the viewer's own mode set shows that way:
    // its first view, in the new size, comes as many frames late. Those
    // frames, which the slide-in is measured without; 0 for a start in the
    // viewer's own mode, where a first view that comes late is a fault, and
    // for one frame, which the slide-in's measure allows anyway.
    int ResizeDelayFrames(const std::vector<FrameRun>& dos, const std::vector<FrameRun>& sim) {
        // At about 70 frames a second 50 ms are some 3.5 frames, so 5 covers the delay with a
        // little room. A first view later than that is not excused.
        constexpr int MostFrames = 5;
        // Two runs are needed on each side, because the first view's stay is measured from its own
        // start to the start of the next screen.
        if ((Plan.StartMode == 3 && !Plan.StartFiftyRows) || dos.size() < 2 || sim.size() < 2) {
            return 0;
        }
        int dosFirst = dos[1].FirstFrame - dos[0].FirstFrame, simFirst = sim[1].FirstFrame - sim[0].FirstFrame;
        // Positive if the first view stayed for fewer frames in DOSBox: 30 less 27 gives 3. A view
        // that stayed longer there gives a negative number and no correction.
        int late = simFirst - dosFirst;
        if (late <= 1 || late > MostFrames) {
            return 0;
        }
        Out.Differs("the first view stays " + std::to_string(dosFirst) + " frames before the status bar moves in "
                    "DOSBox, " + std::to_string(simFirst) + " on the simulated PC: DOSBox applies the screen "
                    "size of the viewer's mode set about 50 ms late (its resize delay) and draws the first "
                    "view in the size of the mode it was started from until then; the slide-in is measured "
                    "without those " + std::to_string(late) + " frames");
        return late;
    }

    // The screens in order, and how many frames each movement took.
    void CompareSequences(const std::vector<FrameRun>& dos, const std::vector<FrameRun>& sim) {
        size_t common = std::min(dos.size(), sim.size());
        // Only the first difference is reported, since once one screen is missing or added all
        // later pairs are out of step. Keys are compared and not frame numbers, so pauses of
        // different length do not matter here.
        for (size_t i = 0; i < common; ++i) {
            if (SequenceKey(dos[i].Class) != SequenceKey(sim[i].Class)) {
                Out.Fail("screen " + std::to_string(i + 1) + " of the run differs: DOSBox frame " +
                         std::to_string(dos[i].FirstFrame) + " shows " + Describe(dos[i].Class) +
                         ", the simulated PC's frame " + std::to_string(sim[i].FirstFrame) + " " +
                         Describe(sim[i].Class));
                return;
            }
        }
        // All shared screens are equal at this point, so the longer run has its extra screens at
        // the end, and index common is the first of them.
        if (dos.size() != sim.size()) {
            const FrameRun& extra = dos.size() > sim.size() ? dos[common] : sim[common];
            Out.Fail(std::string(dos.size() > sim.size() ? "DOSBox" : "the simulated PC") + " shows " +
                     std::to_string(std::max(dos.size(), sim.size()) - common) + " more screens, from " +
                     Describe(extra.Class));
            return;
        }
        Out.Ok("DOSBox showed the same " + std::to_string(dos.size()) +
               " screens in the same order as the simulated PC, frame by frame");
        // A movement: screens that follow each other within 4 frames on the
        // simulated PC; outside the slides they are row steps.
        size_t from = 0;
        int worst = 0;
        std::string moves;
        // One pass beyond the last screen closes the last movement. The simulated PC's gaps alone
        // set the borders, and the same indices are then used for DOSBox, which the equal
        // sequences allow.
        for (size_t i = 1; i <= dos.size(); ++i) {
            // The test for the end comes first and keeps sim[i] within its bounds. Starts at
            // frames 100, 101, 102 and 150 give a movement of 2 frames, then one screen by itself
            // with 0.
            bool ends = i == dos.size() || sim[i].FirstFrame - sim[i - 1].FirstFrame > 4;
            if (!ends) {
                continue;
            }
            int dosFrames = dos[i - 1].FirstFrame - dos[from].FirstFrame;
            int simFrames = sim[i - 1].FirstFrame - sim[from].FirstFrame;
            // An unchanged StatusFrom at both ends tells row steps from a slide of the status bar,
            // and a single screen is no movement.
            bool rowSteps = dos[from].Class.StatusFrom == dos[i - 1].Class.StatusFrom && i - 1 > from;
            if (rowSteps) {
                moves += (moves.empty() ? "" : ", ") + std::to_string(dos[from].Class.View + 1) + "->" +
                         std::to_string(dos[i - 1].Class.View + 1) + " in " + std::to_string(dosFrames) +
                         (dosFrames == simFrames ? "" : " (simulated PC " + std::to_string(simFrames) + ")");
                // Twenty or more steps in one movement are taken as a page step; shorter ones come
                // from single rows and give no timing.
                if (i - 1 - from >= 20) {
                    Out.Timing("page-step-frames", dosFrames, "DOSBox frames for a page step's moves");
                }
            }
            // Slides count here as well as row steps. The pauses between movements are left out,
            // because each length runs from a movement's first screen to its last.
            worst = std::max(worst, std::abs(dosFrames - simFrames));
            from = i;
        }
        if (!moves.empty()) {
            Out.Note("row movements (first row shown, frames from the first step to the last): " + moves);
        }
        // The slack is one frame plus twice the video's jitter, so a jitter of 1 allows a
        // difference of 3 frames.
        if (worst > FrameSlack) {
            Out.Fail("a movement took " + std::to_string(worst) + " frames more or less in DOSBox than on the simulated PC");
        } else {
            Out.Ok("every movement took the same number of frames (within " + std::to_string(FrameSlack) +
                   ") in DOSBox as on the simulated PC");
        }
    }

    // After holds and bursts the two runs part ways; what must still hold
    // is that the view moves at most one row a frame, but for the jumps
    // to the top and to the end.
    void CheckSteps(const std::vector<FrameRun>& dos) {
        // The views are ordered by their first row, so this index is the view that End leads to.
        int lastView = Classifier.ViewCount() - 1;
        for (size_t i = 1; i < dos.size(); ++i) {
            int before = dos[i - 1].Class.View, after = dos[i].Class.View;
            // A jump is recognised by where it lands. From view 10, view 11 is one step and view 0
            // a jump to the top, but view 12 fails. A change of the status bar alone leaves the
            // view number equal and passes.
            if (std::abs(after - before) > 1 && after != 0 && after != lastView) {
                Out.Fail("DOSBox moved the view from " + DocumentRows(before) + " to " + DocumentRows(after) + " within one frame (frame " +
                         std::to_string(dos[i].FirstFrame) + ")");
                return;
            }
        }
        Out.Ok("in DOSBox every frame moved the view by at most one row, but for jumps to the top or the end (" +
               std::to_string(dos.size()) + " screens)");
    }

    // Judges how evenly the view scrolls under a held key. The strides are the longest of the
    // whole run, and the times are those of the first keydown and the first keyup, so the figures
    // describe one hold in a scenario.
    void ReportHolds(const std::vector<FrameRun>& dos, const std::vector<FrameRun>& sim) {
        std::vector<double> downs = EventTimes(Events, "keydown"), ups = EventTimes(Events, "keyup");
        for (const Step& step : Plan.Steps) {
            if (step.Kind != StepKind::Hold) {
                continue;
            }
            Stride dosStride = LongestStride(dos), simStride = LongestStride(sim);
            // Without a single row moved there is no rate to judge; the failure is reported here
            // and the step is left.
            if (dosStride.Rows == 0) {
                Out.Fail("hold of line " + std::to_string(step.Line) + ": DOSBox's view never moved row by row");
                continue;
            }
            // The divisor is at least 1, so a stride of zero frames cannot divide by zero.
            double dosRate = static_cast<double>(dosStride.Rows) / std::max(1, dosStride.Frames);
            double simRate = static_cast<double>(simStride.Rows) / std::max(1, simStride.Frames);
            std::string text = "hold " + std::string(step.Key->Name) + " " + Fixed(step.Seconds, 2) + " s: DOSBox " +
                               std::to_string(dosStride.Rows) + " rows in " + std::to_string(dosStride.Frames) +
                               " frames (" + Fixed(dosRate, 3) + " a frame), simulated PC " +
                               std::to_string(simStride.Rows) + " rows in " + std::to_string(simStride.Frames) +
                               " frames (" + Fixed(simRate, 3) + " a frame)";
            // At most one row a frame is allowed and a tenth may be missing: 95 rows in 100 frames
            // pass, 89 fail. Only DOSBox's rate is judged; the simulated PC's stands beside it for
            // comparison.
            if (dosRate > 1.0 || dosRate < 0.9) {
                Out.Fail(text + ": the view should move one row a frame while the key is held");
            } else {
                Out.Ok(text);
            }
            Out.Timing("hold-rows-per-frame", std::round(dosRate * 1000) / 1000, "DOSBox rows a frame while held");
            // A wall-clock rate needs both events, with the release after the press; otherwise
            // that timing is left out and the verdict above still stands.
            if (!downs.empty() && !ups.empty() && ups.front() > downs.front()) {
                double held = ups.front() - downs.front();
                // Rows per second of real time depend on how fast the host runs DOSBox, so the
                // figure is recorded as a timing and not judged.
                double rowsPerSecond = dosStride.Rows / held;
                // One row a frame: the rows are the frames DOSBox drew while
                // the key was held, so this is also its frame rate then.
                Out.Timing("hold-rows-per-second", std::round(rowsPerSecond * 10) / 10,
                           "DOSBox rows a wall-clock second (" + std::to_string(dosStride.Rows) + " rows, key held " +
                               Fixed(held, 3) + " s: as many frames as rows drawn in that time), beside " +
                               Fixed(FramesPerSecond, 2) + " frames a wall-clock second over the whole run and " +
                               Fixed(FrameRateHz, 2) + " a second of DOSBox's own time");
            }
        }
    }

private:
    const ScreenTable& Table;
    const Scenario& Plan;
    const Expectation& Sim;
    const FrameClassifier& Classifier;
    const std::vector<DriverEvent>& Events;
    std::string Dir;
    Report& Out;
    // Stays 0 if the driver logged no usable start and stop of the video; the text of a hold's
    // timing then shows that 0.
    double FramesPerSecond = 0;
    int FrameSlack = 1;  // frames a movement may differ by, from CheckFrames on
};

}  // namespace

void CheckVideo(const ScenarioRun& run, Report& out) {
    // The object lives for this one call, so the slack and the rate of one run cannot carry over
    // into another.
    VideoChecks(run, out).CheckFrames();
}
