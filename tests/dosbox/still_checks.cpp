/*
 * Judges the screens and files that a scenario run left in its directory, going through the plan's
 * steps in order and writing each verdict to the report. Captures are compared as RGB bytes with
 * pictures rendered from the simulated PC's snapshots, or read back as text through the screen
 * table. A capture that cannot be loaded throws BadInput out of the whole check, while a missing
 * file on drive C: only fails its own step. Two strings outlive a step: the last scan line layout
 * noted, and the ninth column remark that the next ok line takes up.
 */
#include "tests/dosbox/still_checks.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/dosbox/ninth_column.h"

namespace {

// Holds references into the run and to the report, so both must outlive it. One object has to
// serve all steps of a run, since LastLayout compares each matched screen with the one before it.
class StillChecks {
public:
    // The classifier is dereferenced here, so run.Classifier must be set even if no step of the
    // scenario comes to classify a frame.
    StillChecks(const ScenarioRun& run, Report& out)
        : Table(run.Table), Plan(run.Plan), Sim(run.Sim), Views(run.Views), ViewPictures(run.ViewPictures),
          Classifier(*run.Classifier), Dir(run.Dir), Out(out) {}

    void CheckStep(const Step& step) {
        std::string label = "line " + std::to_string(step.Line) + " " + step.Name;
        switch (step.Kind) {
        case StepKind::FirstView:
            CheckFirstView(step, label);
            break;
        case StepKind::Check: {
            // The simulated run must have recorded a checkpoint under this step's name; at()
            // throws std::out_of_range if it did not.
            const DisplaySnapshot& expected = Sim.Checkpoints.at(step.Name);
            if (!CompareScreens(Out, label, expected, Capture(step.Name), Table, DiffPath(step.Name))) {
                // A mismatch can be told as a difference in scrolling only if both screens are
                // views of the document, so both lookups must succeed before the note is written.
                int shown = ViewShown(Capture(step.Name)), wanted = ViewShown(RenderDisplay(expected, Table));
                if (shown >= 0 && wanted >= 0) {
                    Out.Note("that is: DOSBox shows " + DocumentRows(shown) + " where the simulated PC shows " + DocumentRows(wanted));
                }
            } else if (NinthColumnAgrees(step.Name, expected, ScreenScanLines, label)) {
                // The capture equals the expected screen by now, so one lookup speaks for both. A
                // screen that is no view gives -1 and is reported without document rows.
                int view = ViewShown(Capture(step.Name));
                Out.Ok(label + ": DOSBox shows the simulated PC's screen" +
                       (view >= 0 ? " (" + DocumentRows(view) + ")" : std::string()) + NinthColumnNote);
                std::string layout = Layout(expected);
                // The layout is noted only when it differs from that of the last matching screen,
                // which keeps a long run of equal checks from repeating it.
                if (layout != LastLayout) {
                    Out.Note("scan lines compared: " + layout);
                    LastLayout = layout;
                }
            }
            break;
        }
        case StepKind::CheckView: {
            // No single screen is expected here: any view of the document will do, but it must
            // match in every byte. This suits steps at which the two PCs may have scrolled to
            // different rows.
            Picture picture = Capture(step.Name);
            int view = ViewShown(picture);
            if (view >= 0) {
                Out.Ok(label + ": DOSBox shows a view of the simulated PC, " + DocumentRows(view) + " (" +
                       std::to_string(Views.size()) + " views in all)");
            } else {
                // The nearest view, for the message.
                size_t best = 0;
                // -1 stands for no view measured yet, so the first one is taken whatever its
                // difference. Among equally near views the earliest stays.
                long bestDiff = -1;
                for (size_t i = 0; i < ViewPictures.size(); ++i) {
                    long diff = 0;
                    // The distance is the number of pixels whose first byte differs, read at the
                    // same offset in both pictures, so a view's picture must be no smaller than
                    // the capture. It only ranks the views; the verdict has already been reached
                    // on all bytes.
                    for (size_t b = 0; b < picture.Rgb.size(); b += 3) {
                        diff += picture.Rgb[b] != ViewPictures[i].Rgb[b];
                    }
                    if (bestDiff < 0 || diff < bestDiff) {
                        bestDiff = diff;
                        best = i;
                    }
                }
                Out.Fail(label + ": DOSBox's screen is none of the simulated PC's " + std::to_string(Views.size()) +
                         " views of the document; the nearest is " + DocumentRows(static_cast<int>(best)));
                // Views and ViewPictures must run in parallel, since the index found among the
                // pictures picks the snapshot here.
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
            // The text must equal a whole row as ReadPlainText gives it, not a part of one. The
            // first such row is reported, counted from 1.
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
            std::string content;
            if (!ReadDriveFile(step.Name, content, label)) {
                break;
            }
            // Line ends and spaces after the text do not count: "5 \r\n" loses its last three
            // characters and compares as "5". Spaces at the start stay, and step.Text is taken as
            // it stands.
            while (!content.empty() && (content.back() == '\n' || content.back() == '\r' || content.back() == ' ')) {
                content.pop_back();
            }
            if (content != step.Text) {
                Out.Fail(label + ": " + step.Name + " reads \"" + content + "\", not \"" + step.Text + "\"");
            } else {
                Out.Ok(label + ": " + step.Name + " on drive C: reads \"" + content + "\"");
            }
            break;
        }
        case StepKind::SameFile: {
            std::string first, second;
            // For this kind of step Text is a second file name, not a text to look for. If the
            // first file is missing, the second is not read, so one failure is reported.
            if (!ReadDriveFile(step.Name, first, label) || !ReadDriveFile(step.Text, second, label)) {
                break;
            }
            // Equality is judged on the raw bytes, line ends included; splitting into lines serves
            // only the list of differences below.
            if (first == second) {
                Out.Ok(label + ": " + step.Text + " on drive C: reads as " + step.Name + " does");
                break;
            }
            Out.Fail(label + ": " + step.Name + " and " + step.Text + " on drive C: differ:");
            std::vector<std::string> before = FileLines(first), after = FileLines(second);
            // Running to the longer file's end shows lines that only one of them has; the other
            // side then reads "(nothing)". Lines are matched by number, so one inserted line
            // shifts all comparisons after it.
            for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
                std::string a = i < before.size() ? before[i] : "(nothing)", b = i < after.size() ? after[i] : "(nothing)";
                if (a != b) {
                    Out.Note("line " + std::to_string(i + 1) + ": " + step.Name + " \"" + a + "\", " + step.Text +
                             " \"" + b + "\"");
                }
            }
            break;
        }
        case StepKind::FileLine: {
            std::string content;
            if (!ReadDriveFile(step.Name, content, label)) {
                break;
            }
            std::vector<std::string> lines = FileLines(content);
            // A whole line must equal the text. On failure the entire file goes into the report,
            // so that a near miss can be seen there.
            auto found = std::find(lines.begin(), lines.end(), step.Text);
            if (found != lines.end()) {
                Out.Ok(label + ": line " + std::to_string(found - lines.begin() + 1) + " of " + step.Name +
                       " on drive C: reads \"" + step.Text + "\"");
            } else {
                Out.Fail(label + ": no line of " + step.Name + " on drive C: reads \"" + step.Text + "\"; it reads:");
                for (const std::string& text : lines) {
                    Out.Note(text);
                }
            }
            break;
        }
        default:
            break;
        }
    }

    // A file DOS wrote on drive C:, whole; false, with the failure
    // reported, if there is none.
    bool ReadDriveFile(const std::string& name, std::string& content, const std::string& label) {
        std::ifstream in(Dir + "/c/" + name, std::ios::binary);
        if (!in) {
            Out.Fail(label + ": DOS wrote no file " + name + " on drive C:");
            return false;
        }
        // The bytes are taken over unchanged, CR included; callers that want lines pass them
        // through FileLines.
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

    // The lines of a DOS text file, without their CR LF.
    static std::vector<std::string> FileLines(const std::string& content) {
        std::vector<std::string> lines;
        std::istringstream in(content);
        std::string line;
        // A newline at the very end adds no empty line, but empty lines in between are kept:
        // "a\r\n\r\nb" gives "a", "" and "b".
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    // The first capture that shows any frame of the simulated PC's start
    // (the ones before may still show the prompt) must show its first view.
    // The driver takes NAME.1.png, NAME.2.png and on, as many as it could
    // in the time it gives the start.
    void CheckFirstView(const Step& step, const std::string& label) {
        // Only simulated frames before 1.5 s are searched for a capture that came too late, which
        // bounds the renderings made for each capture.
        constexpr int64_t SlideEndNs = 1500000000;
        Picture wanted = RenderDisplay(Sim.Frames.front(), Table);
        Picture picture;
        int captures = 0;
        // The first number without a file ends the search, so the captures must be numbered from 1
        // without a gap.
        for (int number = 1;; ++number) {
            std::string name = step.Name + "." + std::to_string(number);
            if (!std::ifstream(Dir + "/" + name + ".png").good()) {
                break;
            }
            captures = number;
            picture = Capture(name);
            if (picture.Rgb == wanted.Rgb) {
                Out.Ok(label + ": DOSBox's capture " + name + " shows the simulated PC's first view (scan lines " +
                       Layout(Sim.Frames.front()) + ")" +
                       (number > 1 ? "; the ones before still showed the prompt" : ""));
                return;
            }
            // Frame 0 has just been compared, so the search starts at 1. A hit means the first
            // view was missed, and later captures are not looked at; a capture that matches no
            // frame is passed over and the next one is tried.
            for (size_t i = 1; i < Sim.Frames.size() && Sim.Frames[i].TimeNs < SlideEndNs; ++i) {
                if (RenderDisplay(Sim.Frames[i], Table).Rgb == picture.Rgb) {
                    Out.Fail(label + ": capture " + name + " came too late for the first view: it shows the "
                             "simulated PC's frame " + std::to_string(i) + " (" +
                             Describe(Classifier.Classify(picture.Rgb)) + ") of the status bar's slide");
                    return;
                }
            }
        }
        if (captures == 0) {
            throw BadInput("the driver took no capture for \"" + step.Name + "\" (" + step.Name + ".1.png)");
        }
        Out.Fail(label + ": none of the " + std::to_string(captures) +
                 " captures after Enter shows a frame of the simulated PC's start; the last against the first view:");
        // After the loop picture holds the last capture taken, the one with the most time to reach
        // the first view.
        CompareScreens(Out, label, Sim.Frames.front(), picture, Table, DiffPath(step.Name));
    }

    // Where the driver kept the ninth dot columns of capture `name`, scan
    // lines [0, lines) must be what a VGA draws there for `expected`.
    bool NinthColumnAgrees(const std::string& name, const DisplaySnapshot& expected, int lines,
                           const std::string& label) {
        bool present = false;
        std::string error;
        if (!NinthColumnMatches(Dir + "/" + name + ".ninth.png", expected, Table, lines, present, error)) {
            Out.Fail(label + ": the ninth dot column: " + error);
            return false;
        }
        // If no ninth column picture is present, a successful match still counts, and the empty
        // note keeps the ok line from claiming that the column was compared. After a failure the
        // note is stale, so callers use it only when this returns true.
        NinthColumnNote = present ? ", the ninth dot column too" : "";
        return true;
    }

    void CheckClosing(const Step& step, const std::string& label) {
        Picture picture = Capture(step.Name);
        int cursorRow = Sim.FinalCursorRow;
        // Only the rows above the cursor belong to the viewer's closing screen; from the cursor's
        // row on the shell writes. A cursor left on row 23 means rows 1-22 are compared.
        int lines = (cursorRow - 1) * GlyphHeight;
        // The ninth column is looked at only once the screen itself agrees. The prompt below is
        // checked in either case.
        if (CompareScreens(Out, label, Sim.Final, picture, Table, DiffPath(step.Name), lines) &&
            NinthColumnAgrees(step.Name, Sim.Final, lines, label)) {
            Out.Ok(label + ": rows 1-" + std::to_string(cursorRow - 1) +
                   " are the simulated PC's closing screen" + NinthColumnNote + "; the viewer left the cursor on row " +
                   std::to_string(cursorRow) + " column " + std::to_string(Sim.FinalCursorColumn));
        }
        PlainScreen screen = ReadPlainText(picture, Table);
        std::vector<int> used;
        // Rows count from 1 and the vector from 0. What is gathered are the rows in the shell's
        // part of the screen that hold text.
        for (int row = cursorRow; row <= 25; ++row) {
            if (!screen.Rows[row - 1].empty()) {
                used.push_back(row);
            }
        }
        // DOSBox-X's DOS keeps a Ctrl-C that a program held off and echoes
        // it once the program has ended.
        bool controlC = std::any_of(Plan.Steps.begin(), Plan.Steps.end(), [](const Step& step) {
            // The kind is tested first, so Key is read only for taps; a held Ctrl+C does not count
            // here.
            return step.Kind == StepKind::Tap && std::string(step.Key->Name) == "Ctrl+C";
        });
        int echoed = 0;
        // The echo is accepted only if a Ctrl+C was tapped, "^C" stands exactly on the cursor's
        // row, and one other used row is left for the prompt. Otherwise it remains in the list and
        // fails the next test.
        if (controlC && used.size() == 2 && used[0] == cursorRow && screen.Rows[used[0] - 1] == "^C") {
            Out.Differs("the shell's screen: DOSBox's DOS wrote \"^C\" on row " + std::to_string(used[0]) +
                        " once the viewer had ended, for the Ctrl-C the viewer held off (a PC's DOS looks for "
                        "Ctrl-C in the keyboard buffer, which the viewer has emptied); the prompt follows it");
            used.erase(used.begin());
            echoed = 1;
        }
        // The size is tested first because used may be empty. The row must be the bare prompt, so
        // a key that reached the shell, as in "C:\\>x", fails here.
        if (used.size() != 1 || screen.Rows[used[0] - 1] != "C:\\>") {
            Out.Fail(label + ": below the closing screen DOSBox should show the shell's prompt \"C:\\>\" alone, "
                     "with nothing typed after it; it shows:");
            for (int row : used) {
                Out.Note("row " + std::to_string(row) + ": " + screen.Rows[row - 1]);
            }
            return;
        }
        // A cursor row of 0 means that none was found. The position is only told in the message
        // and decides nothing.
        std::string cursor = screen.CursorRow
                                 ? "cursor seen on row " + std::to_string(screen.CursorRow) + " column " +
                                       std::to_string(screen.CursorColumn)
                                 : "cursor not seen (blinked off in the capture)";
        // The shell starts its prompt where the viewer left the cursor, or
        // a line lower when it ends a command typed at the prompt with a
        // new line first.
        std::string where = "DOSBox's shell put its prompt \"C:\\>\" on row " + std::to_string(used[0]) +
                            " with nothing after it (" + cursor + ")";
        // With the cursor left on row 23 the prompt may stand on row 23 or 24; after an echoed
        // "^C" on row 23 it may stand on 24 or 25.
        if (used[0] != cursorRow + echoed && used[0] != cursorRow + echoed + 1) {
            Out.Fail(label + ": " + where + ", not where the viewer left the cursor (row " +
                     std::to_string(cursorRow) + ") or the row after it");
            return;
        }
        Out.Ok(label + ": " + where);
        Out.Timing("prompt-row", used[0], "row of the shell's prompt after the closing screen");
    }

private:
    // Reads the file anew at each call, so a step that needs the picture several times should keep
    // it.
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
        // The comparison is exact, and the index returned counts from 0 in the order of Views; the
        // first of two equal pictures would win.
        for (size_t i = 0; i < ViewPictures.size(); ++i) {
            if (ViewPictures[i].Rgb == picture.Rgb) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    const ScreenTable& Table;
    const Scenario& Plan;
    const Expectation& Sim;
    const std::vector<DisplaySnapshot>& Views;
    const std::vector<Picture>& ViewPictures;
    const FrameClassifier& Classifier;
    std::string Dir;
    Report& Out;
    std::string LastLayout;  // the layout of the scan lines, noted at each change
    std::string NinthColumnNote;  // for the ok line of the screen last compared
};

}  // namespace

void CheckStills(const ScenarioRun& run, Report& out) {
    StillChecks checks(run, out);
    // An exception from one step leaves the steps after it unchecked.
    for (const Step& step : run.Plan.Steps) {
        checks.CheckStep(step);
    }
}
