// dosbox_screens: the host side of the DOSBox end-to-end suite.
//
//   dosbox_screens plan SCENARIO
//       the scenario as the driver plays it in DOSBox (scenario.h)
//   dosbox_screens calibrate CAPTURE DOSBOX-VERSION TABLE
//       measures DOSBox's glyphs and palette from a capture of CALIBRAT.EXE
//   dosbox_screens verify-table CAPTURE TABLE
//       whether a cached table still fits a capture of CALIBRAT.EXE
//   dosbox_screens probe-keys
//       the X key names of the keys to tap for the key probe, in order
//   dosbox_screens keys TABLE CAPTURE
//       what DOSBox delivered for them (CALIBRAT.EXE's logs) beside what
//       the simulated keyboard delivers
//   dosbox_screens check TABLE SCENARIO RUN-DIRECTORY
//       runs the scenario on the simulated PC and compares it with what the
//       driver recorded of it in DOSBox: the captures named after the
//       scenario's checks, video.avi (or a frame record, frames.rec),
//       driver.log and the C: drive in c/
//
// Exit status 0 when everything agrees, 1 when something differs, 2 for
// bad input.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "tests/dosbox/dosbox_video.h"
#include "tests/dosbox/frame_record.h"
#include "tests/dosbox/frame_timeline.h"
#include "tests/dosbox/key_probe.h"
#include "tests/dosbox/scenario.h"
#include "tests/dosbox/screen_table.h"
#include "tests/dosbox/sim_expectation.h"

namespace {

constexpr int MaxCellsListed = 30;
// Frames a second of text mode 3: 449 lines of 31.778 us.
constexpr double FrameRateHz = 1e9 / static_cast<double>(FrameNs);
constexpr int ViewRows = 23;

struct BadInput : std::runtime_error {
    explicit BadInput(const std::string& what) : std::runtime_error(what) {}
};

// The report: each line goes out at once; "FAIL" lines make the run fail.
class Report {
public:
    void Ok(const std::string& what) { Line("  ok      ", what); }
    void Fail(const std::string& what) {
        Failed = true;
        Line("  FAIL    ", what);
    }
    void Note(const std::string& what) { Line("          ", what); }
    void Timing(const std::string& key, double value, const std::string& what) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", value);
        std::cout << "  timing  " << key << " " << text << "  " << what << "\n";
    }
    bool Failed = false;

private:
    void Line(const char* head, const std::string& what) { std::cout << head << what << "\n" << std::flush; }
};

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string CellText(uint8_t character, uint8_t attribute) {
    std::string shown = character > 0x20 && character < 0x7F ? std::string("'") + static_cast<char>(character) + "' "
                                                              : std::string();
    return shown + Hex(character, 2) + "h in " + Hex(attribute, 2) + "h";
}

std::string ReadText(const ReadCell& cell) {
    if (!cell.Known) {
        return "pixels no glyph and colour pair explains";
    }
    if (cell.Solid) {
        return "one colour only, colour " + std::to_string(cell.Attribute >> 4);
    }
    return CellText(cell.Character, cell.Attribute);
}

Picture RenderDisplay(const DisplaySnapshot& display, const ScreenTable& table) {
    return Render(ScanOf(display), table);
}

std::string LineRanges(const std::vector<int>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size();) {
        size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) {
            ++j;
        }
        out += (out.empty() ? "" : ", ") + std::to_string(lines[i]) +
               (j > i ? "-" + std::to_string(lines[j]) : std::string());
        i = j + 1;
    }
    return out;
}

bool SavePicture(const std::string& path, const Picture& picture, Report& report) {
    std::string error;
    if (!WritePng(path, picture.Width, picture.Height, picture.Rgb, error)) {
        report.Fail("could not save " + path + ": " + error);
        return false;
    }
    return true;
}

// Compares scan lines [0, lines) of DOSBox's capture with the simulated
// PC's display; on a difference lists the differing scan lines and cells
// and saves the two pictures side by side as NAME.diff.png.
bool CompareScreens(Report& report, const std::string& label, const DisplaySnapshot& expected,
                    const Picture& actual, const ScreenTable& table, const std::string& diffPath,
                    int lines = ScreenScanLines) {
    Picture wanted = RenderDisplay(expected, table);
    std::vector<int> differing;
    for (int y = 0; y < lines; ++y) {
        size_t from = static_cast<size_t>(y) * ScreenWidth * 3;
        if (!std::equal(wanted.Rgb.begin() + from, wanted.Rgb.begin() + from + ScreenWidth * 3,
                        actual.Rgb.begin() + from)) {
            differing.push_back(y);
        }
    }
    if (differing.empty()) {
        return true;
    }
    report.Fail(label + ": DOSBox's screen differs from the simulated PC's on scan lines " + LineRanges(differing));
    ScanLineMap map = MapScanLines(expected.Crtc);
    int listed = 0, total = 0;
    for (const ScanLineRun& run : ScanLineRuns(map, lines)) {
        const int line = run.First;
        const int end = run.Last;
        std::vector<uint8_t> glyphRows;
        for (int y = line; y <= end; ++y) {
            glyphRows.push_back(map[y].GlyphRow);
        }
        std::array<ReadCell, ScreenColumns> shown = ReadRow(actual, table, line, glyphRows);
        int offset = map[line].RowOffset;
        for (int column = 0; column < ScreenColumns; ++column) {
            bool same = true;
            for (int y = line; y <= end && same; ++y) {
                size_t at = (static_cast<size_t>(y) * ScreenWidth + column * GlyphWidth) * 3;
                same = std::equal(wanted.Rgb.begin() + at, wanted.Rgb.begin() + at + GlyphWidth * 3,
                                  actual.Rgb.begin() + at);
            }
            if (same) {
                continue;
            }
            ++total;
            if (listed++ < MaxCellsListed) {
                report.Note("scan lines " + std::to_string(line) + "-" + std::to_string(end) + " (text memory " +
                            Hex(offset, 4) + "h row " + std::to_string((offset % 0x1000) / 160 + 1) + ") column " +
                            std::to_string(column + 1) + ": expected " +
                            CellText(CharacterAt(expected, offset, column + 1), AttributeAt(expected, offset, column + 1)) +
                            ", DOSBox shows " + ReadText(shown[column]));
            }
        }
    }
    if (total > MaxCellsListed) {
        report.Note("... and " + std::to_string(total - MaxCellsListed) + " more cells");
    }
    Picture both = SideBySide(wanted, actual);
    if (SavePicture(diffPath, both, report)) {
        report.Note("simulated PC | DOSBox | differences in red: " + diffPath);
    }
    return false;
}

// Which text rows the monitor draws on which scan lines, in words: runs of
// whole rows of one page together, partial rows on their own.
std::string Layout(const DisplaySnapshot& display) {
    ScanLineMap map = MapScanLines(display.Crtc);
    struct Band {
        int First, Last, Page, Row, FirstGlyph, LastGlyph;
    };
    std::vector<Band> bands;
    for (int line = 0; line < ScreenScanLines; ++line) {
        int page = map[line].RowOffset & 0xF000, row = (map[line].RowOffset & 0x0FFF) / 160 + 1;
        if (!bands.empty() && bands.back().Page == page && bands.back().Row == row &&
            map[line].GlyphRow == bands.back().LastGlyph + 1) {
            bands.back().Last = line;
            bands.back().LastGlyph = map[line].GlyphRow;
        } else {
            bands.push_back({line, line, page, row, map[line].GlyphRow, map[line].GlyphRow});
        }
    }
    std::string out;
    for (size_t i = 0; i < bands.size();) {
        bool whole = bands[i].FirstGlyph == 0 && bands[i].LastGlyph == GlyphHeight - 1;
        size_t j = i;
        while (whole && j + 1 < bands.size() && bands[j + 1].Page == bands[i].Page &&
               bands[j + 1].Row == bands[j].Row + 1 && bands[j + 1].FirstGlyph == 0 &&
               bands[j + 1].LastGlyph == GlyphHeight - 1) {
            ++j;
        }
        std::string lines = std::to_string(bands[i].First) +
                            (bands[j].Last > bands[i].First ? "-" + std::to_string(bands[j].Last) : "");
        std::string rows = j > i ? "rows " + std::to_string(bands[i].Row) + "-" + std::to_string(bands[j].Row)
                                 : "row " + std::to_string(bands[i].Row);
        std::string glyphs = whole ? ""
                                   : bands[i].FirstGlyph == bands[i].LastGlyph
                                         ? " glyph row " + std::to_string(bands[i].FirstGlyph)
                                         : " glyph rows " + std::to_string(bands[i].FirstGlyph) + "-" +
                                               std::to_string(bands[i].LastGlyph);
        out += (out.empty() ? "" : "; ") + lines + ": page " + Hex(bands[i].Page, 4) + "h " + rows + glyphs;
        i = j + 1;
    }
    return out;
}

// The driver's log: "SECONDS EVENT WORDS..." a line.
struct DriverEvent {
    double Seconds;
    std::string Event;
    std::string Words;
};

std::vector<DriverEvent> ReadDriverLog(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw BadInput(path + ": cannot be opened");
    }
    std::vector<DriverEvent> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        DriverEvent event;
        if (!(words >> event.Seconds >> event.Event)) {
            throw BadInput(path + ":" + std::to_string(number) + ": expected \"SECONDS EVENT ...\"");
        }
        std::getline(words >> std::ws, event.Words);
        events.push_back(event);
    }
    return events;
}

std::vector<double> EventTimes(const std::vector<DriverEvent>& events, const std::string& name) {
    std::vector<double> times;
    for (const DriverEvent& event : events) {
        if (event.Event == name) {
            times.push_back(event.Seconds);
        }
    }
    return times;
}

class ScenarioCheck {
public:
    ScenarioCheck(const ScreenTable& table, const Scenario& scenario, const std::string& runDirectory)
        : Table(table), Plan(scenario), Dir(runDirectory) {}

    bool Run() {
        std::cout << "scenario " << Plan.Name << ": " << Plan.Title << "\n";
        Sim = RunOnSimulatedPc(Plan);
        Views = DocumentViews();
        Classifier = std::make_unique<FrameClassifier>(Views, Table);
        Events = ReadDriverLog(Dir + "/driver.log");
        for (const DisplaySnapshot& view : Views) {
            ViewPictures.push_back(RenderDisplay(view, Table));
        }
        CheckOutcome();
        for (const Step& step : Plan.Steps) {
            CheckStep(step);
        }
        CheckFrames();
        return !Out.Failed;
    }

private:
    Picture Capture(const std::string& name) {
        Picture picture;
        std::string error;
        if (!LoadCapture(Dir + "/" + name + ".png", picture, error)) {
            throw BadInput("the driver's capture for \"" + name + "\": " + error);
        }
        return picture;
    }

    std::string DiffPath(const std::string& name) const { return Dir + "/" + name + ".diff.png"; }

    // The view `picture` shows, -1 if none.
    int ViewShown(const Picture& picture) const {
        for (size_t i = 0; i < ViewPictures.size(); ++i) {
            if (ViewPictures[i].Rgb == picture.Rgb) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::string Rows(int view) const {
        return "document rows " + std::to_string(view + 1) + "-" + std::to_string(view + ViewRows);
    }

    void CheckOutcome() {
        if (!Sim.Outcome.Exited) {
            Out.Fail("the simulated PC's run did not end through ExitToDos: " + Sim.Outcome.Why);
        } else if (Sim.ExitCode != 0) {
            Out.Fail("the simulated PC's run ended with exit code " + std::to_string(Sim.ExitCode));
        } else {
            Out.Ok("the simulated PC's run ended with exit code 0");
        }
        int breaks = 0, controlBreaks = 0;
        for (const Step& step : Plan.Steps) {
            std::string key = step.Kind == StepKind::Tap ? step.Key->Name : "";
            if (key == "Ctrl+Break" || key == "Ctrl+C") {
                breaks += step.Count;
            }
            if (key == "Ctrl+Break") {
                controlBreaks += step.Count;
            }
        }
        if (breaks > 0) {
            std::string text = "the simulated PC took " + std::to_string(Sim.BreaksIgnored) +
                               " Ctrl-Break and Ctrl-C as held off for the " + std::to_string(breaks) + " tapped";
            if (Sim.BreaksIgnored == breaks && Sim.Outcome.Exited) {
                Out.Ok(text + ", and the viewer went on to its Esc");
            } else {
                Out.Fail(text);
            }
        }
        if (controlBreaks > 0) {
            Out.Note("in DOSBox ctrl+Break arrives as the Pause key (see the key probe): there the viewer has to go on "
                     "once DOSBox's pause ends, not hold off a Ctrl-Break");
        }
    }

    void CheckStep(const Step& step) {
        std::string label = "line " + std::to_string(step.Line) + " " + step.Name;
        switch (step.Kind) {
        case StepKind::FirstView:
            CheckFirstView(step, label);
            break;
        case StepKind::Check: {
            const DisplaySnapshot& expected = Sim.Checkpoints.at(step.Name);
            if (!CompareScreens(Out, label, expected, Capture(step.Name), Table, DiffPath(step.Name))) {
                int shown = ViewShown(Capture(step.Name)), wanted = ViewShown(RenderDisplay(expected, Table));
                if (shown >= 0 && wanted >= 0) {
                    Out.Note("that is: DOSBox shows " + Rows(shown) + " where the simulated PC shows " + Rows(wanted));
                }
            } else {
                int view = ViewShown(Capture(step.Name));
                Out.Ok(label + ": DOSBox shows the simulated PC's screen" +
                       (view >= 0 ? " (" + Rows(view) + ")" : std::string()));
                std::string layout = Layout(expected);
                if (layout != LastLayout) {
                    Out.Note("scan lines compared: " + layout);
                    LastLayout = layout;
                }
            }
            break;
        }
        case StepKind::CheckView: {
            Picture picture = Capture(step.Name);
            int view = ViewShown(picture);
            if (view >= 0) {
                Out.Ok(label + ": DOSBox shows a view of the simulated PC, " + Rows(view) + " (" +
                       std::to_string(Views.size()) + " views in all)");
            } else {
                // The nearest view, for the message.
                size_t best = 0;
                long bestDiff = -1;
                for (size_t i = 0; i < ViewPictures.size(); ++i) {
                    long diff = 0;
                    for (size_t b = 0; b < picture.Rgb.size(); b += 3) {
                        diff += picture.Rgb[b] != ViewPictures[i].Rgb[b];
                    }
                    if (bestDiff < 0 || diff < bestDiff) {
                        bestDiff = diff;
                        best = i;
                    }
                }
                Out.Fail(label + ": DOSBox's screen is none of the simulated PC's " + std::to_string(Views.size()) +
                         " views of the document; the nearest is " + Rows(static_cast<int>(best)));
                CompareScreens(Out, label + " against the nearest view", Views[best], picture, Table,
                               DiffPath(step.Name));
            }
            break;
        }
        case StepKind::Closing:
            CheckClosing(step, label);
            break;
        case StepKind::ScreenLine: {
            PlainScreen screen = ReadPlainText(Capture(step.Name), Table);
            auto found = std::find(screen.Rows.begin(), screen.Rows.end(), step.Text);
            if (found != screen.Rows.end()) {
                Out.Ok(label + ": row " + std::to_string(found - screen.Rows.begin() + 1) + " reads \"" + step.Text +
                       "\"");
            } else {
                Out.Fail(label + ": no row reads \"" + step.Text + "\"; the screen reads:");
                for (size_t i = 0; i < screen.Rows.size(); ++i) {
                    if (!screen.Rows[i].empty()) {
                        Out.Note("row " + std::to_string(i + 1) + ": " + screen.Rows[i]);
                    }
                }
            }
            break;
        }
        case StepKind::ResultFile: {
            std::ifstream in(Dir + "/c/" + step.Name);
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            while (!content.empty() && (content.back() == '\n' || content.back() == '\r' || content.back() == ' ')) {
                content.pop_back();
            }
            if (!in.good() && content.empty()) {
                Out.Fail(label + ": DOS wrote no file " + step.Name + " on drive C:");
            } else if (content != step.Text) {
                Out.Fail(label + ": " + step.Name + " reads \"" + content + "\", not \"" + step.Text + "\"");
            } else {
                Out.Ok(label + ": " + step.Name + " on drive C: reads \"" + content + "\"");
            }
            break;
        }
        default:
            break;
        }
    }

    // The first capture that shows any frame of the simulated PC's start
    // (the ones before may still show the prompt) must show its first view.
    void CheckFirstView(const Step& step, const std::string& label) {
        constexpr int Captures = 4;
        constexpr int64_t SlideEndNs = 1500000000;
        Picture wanted = RenderDisplay(Sim.Frames.front(), Table);
        Picture picture;
        for (int number = 1; number <= Captures; ++number) {
            std::string name = step.Name + "." + std::to_string(number);
            picture = Capture(name);
            if (picture.Rgb == wanted.Rgb) {
                Out.Ok(label + ": DOSBox's capture " + name + " shows the simulated PC's first view (scan lines " +
                       Layout(Sim.Frames.front()) + ")" +
                       (number > 1 ? "; the ones before still showed the prompt" : ""));
                return;
            }
            for (size_t i = 1; i < Sim.Frames.size() && Sim.Frames[i].TimeNs < SlideEndNs; ++i) {
                if (RenderDisplay(Sim.Frames[i], Table).Rgb == picture.Rgb) {
                    Out.Fail(label + ": capture " + name + " came too late for the first view: it shows the "
                             "simulated PC's frame " + std::to_string(i) + " (" +
                             Describe(Classifier->Classify(picture.Rgb)) + ") of the status bar's slide");
                    return;
                }
            }
        }
        Out.Fail(label + ": none of the " + std::to_string(Captures) +
                 " captures after Enter shows a frame of the simulated PC's start; the last against the first view:");
        CompareScreens(Out, label, Sim.Frames.front(), picture, Table, DiffPath(step.Name));
    }

    void CheckClosing(const Step& step, const std::string& label) {
        Picture picture = Capture(step.Name);
        int cursorRow = Sim.FinalCursorRow;
        int lines = (cursorRow - 1) * GlyphHeight;
        if (CompareScreens(Out, label, Sim.Final, picture, Table, DiffPath(step.Name), lines)) {
            Out.Ok(label + ": rows 1-" + std::to_string(cursorRow - 1) +
                   " are the simulated PC's closing screen; the viewer left the cursor on row " +
                   std::to_string(cursorRow) + " column " + std::to_string(Sim.FinalCursorColumn));
        }
        PlainScreen screen = ReadPlainText(picture, Table);
        std::vector<int> used;
        for (int row = cursorRow; row <= 25; ++row) {
            if (!screen.Rows[row - 1].empty()) {
                used.push_back(row);
            }
        }
        if (used.size() != 1 || screen.Rows[used[0] - 1] != "C:\\>") {
            Out.Fail(label + ": below the closing screen DOSBox should show the shell's prompt \"C:\\>\" alone, "
                     "with nothing typed after it; it shows:");
            for (int row : used) {
                Out.Note("row " + std::to_string(row) + ": " + screen.Rows[row - 1]);
            }
            return;
        }
        std::string cursor = screen.CursorRow
                                 ? "cursor seen on row " + std::to_string(screen.CursorRow) + " column " +
                                       std::to_string(screen.CursorColumn)
                                 : "cursor not seen (blinked off in the capture)";
        // The shell starts its prompt where the viewer left the cursor, or
        // a line lower when it ends a command typed at the prompt with a
        // new line first.
        std::string where = "DOSBox's shell put its prompt \"C:\\>\" on row " + std::to_string(used[0]) +
                            " with nothing after it (" + cursor + ")";
        if (used[0] != cursorRow && used[0] != cursorRow + 1) {
            Out.Fail(label + ": " + where + ", not where the viewer left the cursor (row " +
                     std::to_string(cursorRow) + ") or the row after it");
            return;
        }
        Out.Ok(label + ": " + where);
        Out.Timing("prompt-row", used[0], "row of the shell's prompt after the closing screen");
    }

    // The frames of DOSBox's video beside the simulated PC's frames.
    void CheckFrames() {
        std::vector<FrameClass> simulated;
        for (const DisplaySnapshot& frame : Sim.Frames) {
            simulated.push_back(Classifier->Classify(RenderDisplay(frame, Table).Rgb));
        }
        uint64_t firstKey = SequenceKey(simulated.front());
        std::vector<FrameClass> dosbox;
        VideoInfo info;
        std::string error;
        if (!ReadRunFrames(Dir,
                           [&](int, const std::vector<uint8_t>& rgb) { dosbox.push_back(Classifier->Classify(rgb)); },
                           info, error)) {
            Out.Fail("DOSBox's video capture: " + error);
            return;
        }
        std::vector<double> starts = EventTimes(Events, "video-start"), stops = EventTimes(Events, "video-stop");
        if (!starts.empty() && !stops.empty() && stops.back() > starts.front()) {
            double wall = stops.back() - starts.front();
            FramesPerSecond = info.Frames / wall;
            Out.Timing("frames-per-second", std::round(FramesPerSecond * 100) / 100,
                       "DOSBox frames a wall-clock second (" + std::to_string(info.Frames) + " frames in " +
                           Fixed(wall, 2) + " s; the video stream says " + Fixed(info.FramesPerSecond, 3) + ")");
        }
        std::vector<FrameRun> simRuns = ViewerRuns(simulated, firstKey);
        std::vector<FrameRun> dosRuns = ViewerRuns(dosbox, firstKey);
        if (dosRuns.empty()) {
            Out.Fail("no frame of DOSBox's video shows the simulated PC's first view (" +
                     std::to_string(info.Frames) + " frames)");
            return;
        }
        int last = dosRuns.back().FirstFrame + dosRuns.back().Frames - 1;
        Out.Note("DOSBox's video: the viewer's screens in frames " + std::to_string(dosRuns.front().FirstFrame) +
                 "-" + std::to_string(last) + " of " + std::to_string(info.Frames) + "; the simulated PC's in frames " +
                 std::to_string(simRuns.front().FirstFrame) + "-" +
                 std::to_string(simRuns.back().FirstFrame + simRuns.back().Frames - 1));

        // Frames that are no view of the document at all.
        int odd = 0;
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
        CheckTearing(dosbox, dosRuns.front().FirstFrame, last);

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
        if (Plan.TimingDependent) {
            CheckSteps(dosViews);
            ReportHolds(dosViews, simViews);
        } else {
            CompareSequences(dosViews, simViews);
        }
    }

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
        int rowTears = 0, jumpTears = 0, copyTears = 0;
        std::vector<int> tearLines;
        for (int i = first; i <= last; ++i) {
            const FrameClass& frame = frames[i];
            if (frame.What != FrameClass::Kind::Torn) {
                continue;
            }
            if (std::abs(frame.View - frame.LowerView) == 1) {
                ++rowTears;
                if (std::find(tearLines.begin(), tearLines.end(), frame.TearLine) == tearLines.end()) {
                    tearLines.push_back(frame.TearLine);
                }
            } else {
                ++jumpTears;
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
        if (Sim.RowMovesWhileDrawing == 0 && rowTears > 0) {
            Out.Fail("DOSBox shows " + std::to_string(rowTears) +
                     " frames torn by a row move (the view moved while the frame was drawn, tear at scan lines " +
                     tears + "), but " + simulated);
        } else if (Sim.RowMovesWhileDrawing > 0 && rowTears == 0) {
            Out.Fail(simulated + ", but no DOSBox frame shows a row move torn across it");
        } else if (rowTears > 0) {
            Out.Ok(simulated + "; DOSBox shows " + std::to_string(rowTears) +
                   " frames torn by a row move, the lower view from scan line " + tears +
                   " (DOSBox draws a frame in bands of 100 lines)");
        } else if (Sim.RowMoves > 0) {
            Out.Ok(simulated + "; no DOSBox frame is torn by a row move");
        }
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
        auto judge = [&](const std::string& what, int dosFrames, int simFrames) {
            std::string text = what + ": " + std::to_string(dosFrames) + " frames in DOSBox, " +
                               std::to_string(simFrames) + " on the simulated PC";
            if (dosFrames < 0 || simFrames < 0 || std::abs(dosFrames - simFrames) > 1) {
                Out.Fail(text);
            } else {
                Out.Ok(text);
            }
            Out.Timing(what == "status bar slide-in" ? "slide-in-frames" : "slide-out-frames", dosFrames,
                       "DOSBox frames, simulated PC " + std::to_string(simFrames));
        };
        judge("status bar slide-in", dosIn, simIn);
        judge("status bar slide-out", dosOut, simOut);
    }

    // The screens in order, and how many frames each movement took.
    void CompareSequences(const std::vector<FrameRun>& dos, const std::vector<FrameRun>& sim) {
        size_t common = std::min(dos.size(), sim.size());
        for (size_t i = 0; i < common; ++i) {
            if (SequenceKey(dos[i].Class) != SequenceKey(sim[i].Class)) {
                Out.Fail("screen " + std::to_string(i + 1) + " of the run differs: DOSBox frame " +
                         std::to_string(dos[i].FirstFrame) + " shows " + Describe(dos[i].Class) +
                         ", the simulated PC's frame " + std::to_string(sim[i].FirstFrame) + " " +
                         Describe(sim[i].Class));
                return;
            }
        }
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
        for (size_t i = 1; i <= dos.size(); ++i) {
            bool ends = i == dos.size() || sim[i].FirstFrame - sim[i - 1].FirstFrame > 4;
            if (!ends) {
                continue;
            }
            int dosFrames = dos[i - 1].FirstFrame - dos[from].FirstFrame;
            int simFrames = sim[i - 1].FirstFrame - sim[from].FirstFrame;
            bool rowSteps = dos[from].Class.StatusFrom == dos[i - 1].Class.StatusFrom && i - 1 > from;
            if (rowSteps) {
                moves += (moves.empty() ? "" : ", ") + std::to_string(dos[from].Class.View + 1) + "->" +
                         std::to_string(dos[i - 1].Class.View + 1) + " in " + std::to_string(dosFrames) +
                         (dosFrames == simFrames ? "" : " (simulated PC " + std::to_string(simFrames) + ")");
                if (i - 1 - from >= 20) {
                    Out.Timing("page-step-frames", dosFrames, "DOSBox frames for a page step's moves");
                }
            }
            worst = std::max(worst, std::abs(dosFrames - simFrames));
            from = i;
        }
        if (!moves.empty()) {
            Out.Note("row movements (first row shown, frames from the first step to the last): " + moves);
        }
        if (worst > 1) {
            Out.Fail("a movement took " + std::to_string(worst) + " frames more or less in DOSBox than on the simulated PC");
        } else {
            Out.Ok("every movement took the same number of frames (within 1) in DOSBox as on the simulated PC");
        }
    }

    // After holds and bursts the two runs part ways; what must still hold
    // is that the view moves at most one row a frame, but for the jumps
    // to the top and to the end.
    void CheckSteps(const std::vector<FrameRun>& dos) {
        int lastView = Classifier->ViewCount() - 1;
        for (size_t i = 1; i < dos.size(); ++i) {
            int before = dos[i - 1].Class.View, after = dos[i].Class.View;
            if (std::abs(after - before) > 1 && after != 0 && after != lastView) {
                Out.Fail("DOSBox moved the view from " + Rows(before) + " to " + Rows(after) + " within one frame (frame " +
                         std::to_string(dos[i].FirstFrame) + ")");
                return;
            }
        }
        Out.Ok("in DOSBox every frame moved the view by at most one row, but for jumps to the top or the end (" +
               std::to_string(dos.size()) + " screens)");
    }

    void ReportHolds(const std::vector<FrameRun>& dos, const std::vector<FrameRun>& sim) {
        std::vector<double> downs = EventTimes(Events, "keydown"), ups = EventTimes(Events, "keyup");
        for (const Step& step : Plan.Steps) {
            if (step.Kind != StepKind::Hold) {
                continue;
            }
            Stride dosStride = LongestStride(dos), simStride = LongestStride(sim);
            if (dosStride.Rows == 0) {
                Out.Fail("hold of line " + std::to_string(step.Line) + ": DOSBox's view never moved row by row");
                continue;
            }
            double dosRate = static_cast<double>(dosStride.Rows) / std::max(1, dosStride.Frames);
            double simRate = static_cast<double>(simStride.Rows) / std::max(1, simStride.Frames);
            std::string text = "hold " + std::string(step.Key->Name) + " " + Fixed(step.Seconds, 2) + " s: DOSBox " +
                               std::to_string(dosStride.Rows) + " rows in " + std::to_string(dosStride.Frames) +
                               " frames (" + Fixed(dosRate, 3) + " a frame), simulated PC " +
                               std::to_string(simStride.Rows) + " rows in " + std::to_string(simStride.Frames) +
                               " frames (" + Fixed(simRate, 3) + " a frame)";
            if (dosRate > 1.0 || dosRate < 0.9) {
                Out.Fail(text + ": the view should move one row a frame while the key is held");
            } else {
                Out.Ok(text);
            }
            Out.Timing("hold-rows-per-frame", std::round(dosRate * 1000) / 1000, "DOSBox rows a frame while held");
            if (!downs.empty() && !ups.empty() && ups.front() > downs.front()) {
                double held = ups.front() - downs.front();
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

    const ScreenTable& Table;
    const Scenario& Plan;
    std::string Dir;
    Report Out;
    Expectation Sim;
    std::vector<DisplaySnapshot> Views;
    std::vector<Picture> ViewPictures;
    std::unique_ptr<FrameClassifier> Classifier;
    std::vector<DriverEvent> Events;
    double FramesPerSecond = 0;
    std::string LastLayout;
};

ScreenTable LoadTableOrThrow(const std::string& path) {
    ScreenTable table;
    std::string error;
    if (!LoadTable(path, table, error)) {
        throw BadInput(error);
    }
    return table;
}

Picture LoadCaptureOrThrow(const std::string& path) {
    Picture picture;
    std::string error;
    if (!LoadCapture(path, picture, error)) {
        throw BadInput(error);
    }
    return picture;
}

Scenario LoadScenarioOrThrow(const std::string& path) {
    Scenario scenario;
    std::string error;
    if (!ParseScenario(path, scenario, error)) {
        throw BadInput(error);
    }
    return scenario;
}

int Usage() {
    std::cerr << "usage: dosbox_screens plan SCENARIO\n"
                 "       dosbox_screens calibrate CAPTURE DOSBOX-VERSION TABLE\n"
                 "       dosbox_screens verify-table CAPTURE TABLE\n"
                 "       dosbox_screens probe-keys\n"
                 "       dosbox_screens keys TABLE CAPTURE\n"
                 "       dosbox_screens check TABLE SCENARIO RUN-DIRECTORY\n";
    return 2;
}

int Main(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Usage();
    }
    const std::string& command = args[0];
    if (command == "plan" && args.size() == 2) {
        std::cout << DriverPlan(LoadScenarioOrThrow(args[1]));
        return 0;
    }
    if (command == "calibrate" && args.size() == 4) {
        ScreenTable table;
        std::string error;
        if (!MeasureTable(LoadCaptureOrThrow(args[1]), args[2], table, error)) {
            std::cerr << args[1] << ": " << error << "\n";
            return 1;
        }
        if (!SaveTable(args[3], table, error)) {
            std::cerr << error << "\n";
            return 2;
        }
        std::cout << "measured DOSBox " << table.DosboxVersion << "'s glyphs and palette into " << args[3] << "\n";
        std::cout << "codes whose glyphs look the same in DOSBox's font: " << SameGlyphGroups(table) << "\n";
        return 0;
    }
    if (command == "verify-table" && args.size() == 3) {
        std::string error;
        if (!CalibrationMatches(LoadCaptureOrThrow(args[1]), LoadTableOrThrow(args[2]), error)) {
            std::cout << "the cached table " << args[2] << " does not fit this DOSBox: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "probe-keys" && args.size() == 1) {
        for (const ScenarioKey* key : ProbeKeyList()) {
            std::cout << key->Xdotool << "\n";
        }
        return 0;
    }
    if (command == "keys" && args.size() == 3) {
        ProbeResult result = ProbeKeys(LoadTableOrThrow(args[1]), LoadCaptureOrThrow(args[2]));
        for (const ProbeLine& line : result.Lines) {
            const char* head = line.What == ProbeLine::Kind::Same              ? "  ok      "
                               : line.What == ProbeLine::Kind::KnownDifference ? "  DIFFERS "
                                                                               : "  FAIL    ";
            std::cout << head << line.Text << "\n";
        }
        return result.Passed ? 0 : 1;
    }
    if (command == "check" && args.size() == 4) {
        ScreenTable table = LoadTableOrThrow(args[1]);
        Scenario scenario = LoadScenarioOrThrow(args[2]);
        return ScenarioCheck(table, scenario, args[3]).Run() ? 0 : 1;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const BadInput& bad) {
        std::cerr << "dosbox_screens: " << bad.what() << "\n";
        return 2;
    } catch (const std::exception& failure) {
        std::cerr << "dosbox_screens: " << failure.what() << "\n";
        return 1;
    }
}
