// The host tool's own parts, without DOSBox: scenario files, the table of
// glyphs and colours, reading pictures back, telling frames apart, and the
// key probe.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/viewport.h"
#include "platform/crtc.h"
#include "platform/vga.h"
#include "tests/dosbox/calibration_layout.h"
#include "tests/dosbox/driver_plan.h"
#include "tests/dosbox/dosbox_video.h"
#include "tests/dosbox/frame_record.h"
#include "tests/dosbox/frame_timeline.h"
#include "tests/dosbox/key_probe.h"
#include "tests/dosbox/scenario.h"
#include "tests/dosbox/screen_table.h"
#include "tests/dosbox/sim_expectation.h"

namespace {

// A file of this test's own in the test directory.
std::string TestPath(const std::string& name) {
    std::string directory = testing::TempDir() + "dosbox_screens_test/";
    std::filesystem::create_directories(directory);
    return directory + name;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = TestPath(name);
    std::ofstream(path) << text;
    return path;
}

// A table whose 256 glyphs all differ but for 00h, 20h and FFh (blank), in
// the BIOS colours.
ScreenTable MadeUpTable() {
    ScreenTable table;
    table.DosboxVersion = "test";
    const uint32_t colours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) {
        table.Palette[i] = colours[i];
    }
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < GlyphHeight; ++row) {
            bool blank = code == 0 || code == 0x20 || code == 0xFF;
            table.Font.Glyphs[code][row] =
                blank ? 0 : static_cast<uint8_t>(row == 0 ? code : (row == 15 ? ~code : (code * 37 + row * 11) | 1));
        }
    }
    table.Font.Glyphs[SolidGlyph].fill(0xFF);
    for (int code = 0; code < 256; ++code) {
        table.SameAs[code] = (code == 0x20 || code == 0xFF) ? 0 : static_cast<uint8_t>(code);
    }
    return table;
}

// A plain mode 3 display: text memory blank, `rows` written from row 1.
DisplaySnapshot PlainDisplay(const std::vector<std::pair<int, std::string>>& rows, uint8_t attribute = 0x07) {
    SimulatedPc pc;
    for (const auto& [row, text] : rows) {
        for (size_t i = 0; i < text.size(); ++i) {
            pc.SetCell(static_cast<uint16_t>(row * 160 + i * 2), static_cast<uint8_t>(text[i]), attribute);
        }
    }
    return pc.Display();
}

struct ScenarioFault {
    const char* Name;
    const char* Text;
    int Line;  // 0: the fault names no line
    const char* Says;
};

void PrintTo(const ScenarioFault& fault, std::ostream* out) {
    *out << fault.Name;
}

class DosboxScenarioFaults : public testing::TestWithParam<ScenarioFault> {};

// Every fault of a scenario file is reported with its file and line.
TEST_P(DosboxScenarioFaults, AreReportedWithTheirLine) {
    const ScenarioFault& fault = GetParam();
    std::string path = WriteFile(std::string(fault.Name) + ".scn", fault.Text);
    Scenario scenario;
    std::string error;
    ASSERT_FALSE(ParseScenario(path, scenario, error));
    std::string where = fault.Line ? path + ":" + std::to_string(fault.Line) + ": " : path + ": ";
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_NE(error.find(fault.Says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DosboxScenarioFaults,
    testing::Values(
        ScenarioFault{"NoLaunch", "# title\ntap Down\n", 2, "must be \"launch\""},
        ScenarioFault{"OtherProgram", "launch command\n", 1, "tolv_nfo or runv"},
        ScenarioFault{"UnknownStep", "launch tolv_nfo\njump 3\n", 2, "unknown step \"jump\""},
        ScenarioFault{"UnknownKey", "launch tolv_nfo\ntap Insert\n", 2, "unknown key \"Insert\""},
        ScenarioFault{"TapCount", "launch tolv_nfo\ntap Down 0\n", 2, "from 1 to 200"},
        ScenarioFault{"HoldTime", "launch tolv_nfo\nhold Down soon\n", 2, "0.05 to 5 seconds"},
        ScenarioFault{"ExactAfterHold", "launch tolv_nfo\nhold Down 1\ncheck here\n", 3, "line 2"},
        ScenarioFault{"CheckAfterEsc", "launch tolv_nfo\ntap Esc\ncheck here\n", 3, "only while the viewer runs"},
        ScenarioFault{"ClosingWhileViewing", "launch tolv_nfo\nclosing end\n", 2, "after the viewer has ended"},
        ScenarioFault{"NameTwice", "launch tolv_nfo\ncheck a\ncheck a\ntap Esc\n", 3, "used twice"},
        ScenarioFault{"BadName", "launch tolv_nfo\ncheck Top_View\n", 2, "small letters"},
        ScenarioFault{"LateFirstView", "launch tolv_nfo\ntap Down\nfirst-view start\n", 3, "right after"},
        ScenarioFault{"ExtraWords", "launch tolv_nfo\ntap Down 2 3\n", 2, "more words"},
        ScenarioFault{"NeverLeft", "launch tolv_nfo\ntap Down\n", 0, "needs a \"tap Esc\""},
        ScenarioFault{"SecondLaunch", "launch tolv_nfo\nlaunch runv\n", 2, "a second \"launch\""},
        ScenarioFault{"ModeAfterLaunch", "launch tolv_nfo\nstart-mode 1\n", 2, "only before \"launch\""},
        ScenarioFault{"GraphicsMode", "start-mode 13\nlaunch tolv_nfo\n", 1, "0, 1, 2, 3 or 7"},
        ScenarioFault{"FiftyRowsOfForty", "start-mode 1 50\nlaunch tolv_nfo\n", 1, "80-column colour mode"},
        ScenarioFault{"BreakMaybe", "break maybe\nlaunch tolv_nfo\n", 1, "on or off"},
        ScenarioFault{"VectorsWhileViewing", "launch tolv_nfo\ndump-vectors NOW.TXT\n", 2,
                      "before \"launch\" or after the viewer has ended"},
        ScenarioFault{"SmallFileName", "dump-vectors before.txt\nlaunch tolv_nfo\n", 1, "in capitals"},
        ScenarioFault{"SameFileWhileViewing", "launch tolv_nfo\nsame-file A.TXT B.TXT\n", 2,
                      "after the viewer has ended"},
        ScenarioFault{"FileLineWithoutText", "launch tolv_nfo\ntap Esc\nfile-line A.TXT\n", 3, "the text of the line"}),
    [](const testing::TestParamInfo<ScenarioFault>& info) { return info.param.Name; });

// The timetable: taps at frame starts, each after the one before has
// settled; the command tail as DOS passes it; a burst the same each time.
TEST(DosboxScenario, LaysOutItsTimetable) {
    std::string path = WriteFile("timetable.scn",
                                 "# Two taps.\nlaunch tolv_nfo /tolv\ntap Down 2\ncheck two\nburst 7 5\n"
                                 "check-view any\ntap Esc\nclosing end\n");
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(path, scenario, error)) << error;
    EXPECT_EQ(scenario.Title, "Two taps.");
    EXPECT_EQ(scenario.CommandTail, " /tolv");
    EXPECT_FALSE(scenario.ThroughBatch);
    EXPECT_TRUE(scenario.TimingDependent);
    const Step& taps = scenario.Steps[1];
    EXPECT_EQ(taps.AtNs % FrameNs, 0);
    EXPECT_GE(taps.AtNs, 1600000000);
    EXPECT_EQ(scenario.Steps[2].AtNs, taps.AtNs + 2 * static_cast<int64_t>(taps.Key->SettleSeconds * NsPerSecond));
    Scenario again;
    ASSERT_TRUE(ParseScenario(path, again, error));
    ASSERT_EQ(scenario.Steps[3].Burst.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(scenario.Steps[3].Burst[i].Key, again.Steps[3].Burst[i].Key);
        EXPECT_EQ(scenario.Steps[3].Burst[i].OffsetNs, again.Steps[3].Burst[i].OffsetNs);
        EXPECT_STRNE(scenario.Steps[3].Burst[i].Key->Name, "Esc");
    }
    std::string plan = DriverPlan(scenario);
    EXPECT_EQ(plan.rfind("0.000 launch tolv_nfo /tolv\n", 0), 0u) << plan;
    EXPECT_NE(plan.find(" key Down\n"), std::string::npos) << plan;
    EXPECT_NE(plan.find(" stable two\n"), std::string::npos) << plan;
    EXPECT_NE(plan.find(" key Escape\n"), std::string::npos) << plan;
    size_t burst = plan.find(" burst 0.000 ");
    ASSERT_NE(burst, std::string::npos) << plan;
    std::istringstream burstTaps(plan.substr(burst + 7, plan.find('\n', burst) - burst - 7));
    for (const BurstTap& tap : scenario.Steps[3].Burst) {
        double offset = 0;
        std::string key;
        ASSERT_TRUE(burstTaps >> offset >> key) << plan;
        EXPECT_NEAR(offset, static_cast<double>(tap.OffsetNs) / NsPerSecond, 0.0005);
        EXPECT_EQ(key, tap.Key->Xdotool);
    }
}

// The steps before the launch set the machine the viewer starts on and run
// at the prompt first, in their order; the file steps come after the end.
TEST(DosboxScenario, RunsItsStepsBeforeTheLaunchFirst) {
    std::string path = WriteFile("before-launch.scn",
                                 "# Fifty rows, break on.\nstart-mode 3 50\nbreak on\ndump-vectors BEFORE.TXT\n"
                                 "launch tolv_nfo\ntap Esc\nclosing end\ndump-vectors AFTER.TXT\n"
                                 "file-line BEFORE.TXT break on\nsame-file BEFORE.TXT AFTER.TXT\n");
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(path, scenario, error)) << error;
    EXPECT_EQ(scenario.Title, "Fifty rows, break on.");
    EXPECT_EQ(scenario.StartMode, 3);
    EXPECT_TRUE(scenario.StartFiftyRows);
    EXPECT_TRUE(scenario.BreakChecking);
    std::string plan = DriverPlan(scenario);
    EXPECT_EQ(plan.rfind("0.000 shell scrmode 3 50\n0.000 stable command-2\n0.000 shell break on\n"
                         "0.000 stable command-3\n0.000 shell vectors > BEFORE.TXT\n0.000 stable command-4\n"
                         "0.000 launch tolv_nfo\n",
                         0),
              0u)
        << plan;
    size_t after = plan.find(" shell vectors > AFTER.TXT\n");
    EXPECT_NE(after, std::string::npos) << plan;
    EXPECT_GT(after, plan.find(" stable end\n")) << plan;
    EXPECT_NE(plan.find(" end BEFORE.TXT AFTER.TXT\n"), std::string::npos) << plan;
}

// A picture drawn from a table is read back cell for cell; look-alike
// glyphs read as the lowest code.
TEST(DosboxScreenTable, ReadsBackWhatItDraws) {
    ScreenTable table = MadeUpTable();
    DisplaySnapshot display = PlainDisplay({{0, "Az~"}}, 0x1E);
    display.Text[6] = 0xFF;  // looks like a space
    display.Text[7] = 0x1E;
    Picture picture = Render(ScanOf(display), table);
    std::vector<uint8_t> glyphRows;
    for (int i = 0; i < GlyphHeight; ++i) {
        glyphRows.push_back(static_cast<uint8_t>(i));
    }
    std::array<ReadCell, ScreenColumns> cells = ReadRow(picture, table, 0, glyphRows);
    EXPECT_EQ(cells[0].Character, 'A');
    EXPECT_EQ(cells[0].Attribute, 0x1E);
    EXPECT_EQ(cells[2].Character, '~');
    EXPECT_TRUE(cells[3].Known);
    EXPECT_TRUE(cells[3].Solid);
    EXPECT_EQ(cells[3].Attribute >> 4, 1);
    EXPECT_EQ(ReadPlainText(picture, table).Rows[0], "Az~");
}

// The calibration screen gives back the table it was drawn with, and a
// picture that is not the calibration screen is refused with the cell.
TEST(DosboxScreenTable, MeasuresTheCalibrationScreen) {
    ScreenTable table = MadeUpTable();
    SimulatedPc pc;
    for (int code = 0; code < 256; ++code) {
        pc.SetCell(static_cast<uint16_t>((GlyphFirstRow + code / GlyphsPerRow) * 160 + (code % GlyphsPerRow) * 2),
                   static_cast<uint8_t>(code), GlyphAttribute);
    }
    for (int colour = 0; colour < 16; ++colour) {
        pc.SetCell(static_cast<uint16_t>(SwatchRow * 160 + colour * 2), SolidGlyph, static_cast<uint8_t>(colour));
    }
    for (int colour = 0; colour < 8; ++colour) {
        pc.SetCell(static_cast<uint16_t>(SwatchRow * 160 + (BackgroundSwatchColumn + colour) * 2), ' ',
                   static_cast<uint8_t>(colour << 4));
    }
    Picture picture = Render(ScanOf(pc.Display()), table);
    ScreenTable measured;
    std::string error;
    ASSERT_TRUE(MeasureTable(picture, "test", measured, error)) << error;
    EXPECT_EQ(measured.Palette, table.Palette);
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(measured.Font.Glyphs[code], table.Font.Glyphs[code]) << code;
    }
    EXPECT_EQ(SameGlyphGroups(measured), "00 20 FF");

    std::string path = TestPath("table.txt");
    ASSERT_TRUE(SaveTable(path, measured, error)) << error;
    ScreenTable loaded;
    ASSERT_TRUE(LoadTable(path, loaded, error)) << error;
    EXPECT_TRUE(CalibrationMatches(picture, loaded, error)) << error;

    Picture other = Render(ScanOf(PlainDisplay({{7, "not it"}})), table);
    EXPECT_FALSE(MeasureTable(other, "test", measured, error));
    EXPECT_NE(error.find("row 8 column 1"), std::string::npos) << error;
}

TEST(DosboxScreenTable, DamagedTableFileNamesItsLine) {
    std::string path = WriteFile("damaged.txt", "dosbox 0.74\ncolour 3 12345\n");
    ScreenTable table;
    std::string error;
    EXPECT_FALSE(LoadTable(path, table, error));
    EXPECT_EQ(error.rfind(path + ":2: ", 0), 0u) << error;
}

// Frames are told apart by view and split, and a frame drawn half before
// and half after a move is seen as torn, standing for the newer view.
TEST(DosboxFrames, TellsViewsSplitsAndTears) {
    ScreenTable table = MadeUpTable();
    std::vector<DisplaySnapshot> views = DocumentViews();
    ASSERT_GT(views.size(), 10u);
    FrameClassifier classifier(views, table);

    FrameClass fifth = classifier.Classify(Render(ScanOf(views[5]), table).Rgb);
    EXPECT_EQ(fifth.What, FrameClass::Kind::View);
    EXPECT_EQ(fifth.View, 5);
    EXPECT_EQ(fifth.StatusFrom, 369);

    DisplaySnapshot sliding = views[5];
    sliding.Crtc[CrtcLineCompare] = static_cast<uint8_t>(390 & 0xFF);
    FrameClass slide = classifier.Classify(Render(ScanOf(sliding), table).Rgb);
    EXPECT_EQ(slide.What, FrameClass::Kind::View);
    EXPECT_EQ(slide.View, 5);
    EXPECT_EQ(slide.StatusFrom, 391);

    Picture upper = Render(ScanOf(views[5]), table), lower = Render(ScanOf(views[6]), table);
    Picture torn = upper;
    size_t from = static_cast<size_t>(200) * ScreenWidth * 3;
    std::copy(lower.Rgb.begin() + from, lower.Rgb.end(), torn.Rgb.begin() + from);
    FrameClass tear = classifier.Classify(torn.Rgb);
    EXPECT_EQ(tear.What, FrameClass::Kind::Torn);
    EXPECT_EQ(tear.View, 5);
    EXPECT_EQ(tear.LowerView, 6);
    EXPECT_GE(tear.TearLine, 200);
    FrameClass sixth = classifier.Classify(lower.Rgb);
    EXPECT_EQ(SequenceKey(tear), SequenceKey(sixth));

    Picture shell = Render(ScanOf(PlainDisplay({{0, "C:\\>"}})), table);
    EXPECT_EQ(classifier.Classify(shell.Rgb).What, FrameClass::Kind::Other);

    std::vector<FrameClass> frames = {classifier.Classify(shell.Rgb), fifth, fifth, tear, sixth,
                                      classifier.Classify(shell.Rgb)};
    std::vector<FrameRun> runs = ViewerRuns(frames, SequenceKey(fifth));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].FirstFrame, 1);
    EXPECT_EQ(runs[0].Frames, 2);
    EXPECT_EQ(runs[1].Class.View, 6);
    EXPECT_EQ(runs[1].Frames, 2);
}

// DOSBox draws a frame in four bands of 100 scan lines, each from text
// memory as it is then. `copied[band]`: the bytes [first, end) of the
// document page hold view `after` when the band is drawn, the rest `before`.
struct BandCopy {
    int First = 0;
    int End = 0;
};
Picture DrawnInBands(const DisplaySnapshot& before, const DisplaySnapshot& after,
                     const std::array<BandCopy, 4>& copied, const ScreenTable& table) {
    Picture frame = Render(ScanOf(before), table);
    for (int band = 0; band < 4; ++band) {
        DisplaySnapshot during = before;
        std::copy(after.Text.begin() + DocumentPageOffset + copied[band].First,
                  after.Text.begin() + DocumentPageOffset + copied[band].End,
                  during.Text.begin() + DocumentPageOffset + copied[band].First);
        Picture drawn = Render(ScanOf(during), table);
        size_t from = static_cast<size_t>(band) * 100 * ScreenWidth * 3, to = from + 100 * ScreenWidth * 3;
        std::copy(drawn.Rgb.begin() + from, drawn.Rgb.begin() + to, frame.Rgb.begin() + from);
    }
    return frame;
}

// A jump copies the view into text memory, first byte first, while DOSBox
// may be drawing: a frame whose bands show the copy further on from band
// to band is torn and stands for the view jumped to, also with a band drawn
// in the middle of the copy and a cell whose character is copied but not
// yet its attribute; a frame that no such copy explains is not.
TEST(DosboxFrames, TellsFramesDrawnDuringAJumpsCopy) {
    ScreenTable table = MadeUpTable();
    std::vector<DisplaySnapshot> views = DocumentViews();
    ASSERT_GT(views.size(), 40u);
    FrameClassifier classifier(views, table);
    const BandCopy none, whole{0, ViewportBytes};
    const int row = 160;
    struct Case {
        const char* Name;
        std::array<BandCopy, 4> Copied;
        bool Torn;
    } cases[] = {
        {"in the third band", {none, none, BandCopy{0, 16 * row + 10}, whole}, true},
        {"a character copied, its attribute not", {none, none, BandCopy{0, 16 * row + 11}, whole}, true},
        {"in the first band", {BandCopy{0, 3 * row + 40}, whole, whole, whole}, true},
        {"rows in the middle only", {none, none, BandCopy{16 * row, 18 * row}, whole}, false},
        {"less in a later band", {whole, whole, BandCopy{0, 12 * row}, whole}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FrameClass frame = classifier.Classify(DrawnInBands(views[5], views[40], c.Copied, table).Rgb);
        if (!c.Torn) {
            EXPECT_EQ(frame.What, FrameClass::Kind::Other) << Describe(frame);
            continue;
        }
        EXPECT_EQ(frame.What, FrameClass::Kind::Torn);
        EXPECT_TRUE(frame.DuringCopy);
        EXPECT_EQ(frame.View, 5);
        EXPECT_EQ(frame.LowerView, 40);
        EXPECT_EQ(frame.StatusFrom, 369);
        EXPECT_EQ(SequenceKey(frame), SequenceKey(classifier.Classify(Render(ScanOf(views[40]), table).Rgb)));
    }
    Picture third = DrawnInBands(views[5], views[40], {none, BandCopy{0, 9 * row}, whole, whole}, table);
    Picture other = Render(ScanOf(views[60]), table);
    size_t from = static_cast<size_t>(300) * ScreenWidth * 3, to = static_cast<size_t>(368) * ScreenWidth * 3;
    std::copy(other.Rgb.begin() + from, other.Rgb.begin() + to, third.Rgb.begin() + from);
    EXPECT_EQ(classifier.Classify(third.Rgb).What, FrameClass::Kind::Other) << "a band of a third view";
}

// A VGA draws each scan line from text memory as it is then: a jump's copy
// that the beam overtakes shows the newer view above, one text row newer on
// its left and older on its right, the older view below. A row that is
// neither view is no such frame.
TEST(DosboxFrames, TellsAJumpsCopyDrawnLineByLine) {
    ScreenTable table = MadeUpTable();
    std::vector<DisplaySnapshot> views = DocumentViews();
    ASSERT_GT(views.size(), 50u);
    FrameClassifier classifier(views, table, 1);
    Picture newer = Render(ScanOf(views[0]), table), older = Render(ScanOf(views[40]), table);
    const size_t line = ScreenWidth * 3;
    Picture caught = newer;
    std::copy(older.Rgb.begin() + 160 * line, older.Rgb.end(), caught.Rgb.begin() + 160 * line);
    for (int y = 144; y < 160; ++y) {
        std::copy(older.Rgb.begin() + y * line + (30 + (y - 144)) * GlyphWidth * 3,
                  older.Rgb.begin() + (y + 1) * line, caught.Rgb.begin() + y * line + (30 + (y - 144)) * GlyphWidth * 3);
    }
    FrameClass frame = classifier.Classify(caught.Rgb);
    EXPECT_EQ(frame.What, FrameClass::Kind::Torn);
    EXPECT_TRUE(frame.DuringCopy);
    EXPECT_EQ(frame.View, 40);
    EXPECT_EQ(frame.LowerView, 0);
    EXPECT_EQ(frame.StatusFrom, 369);

    Picture garbled = caught;
    for (int y = 144; y < 160; ++y) {
        std::fill(garbled.Rgb.begin() + y * line, garbled.Rgb.begin() + y * line + 3 * GlyphWidth * 3, 0x55);
    }
    EXPECT_EQ(classifier.Classify(garbled.Rgb).What, FrameClass::Kind::Other);
}

// A frame record: each picture from the frame it first shows in, repeated
// until the next; a damaged record is refused with its byte offset.
TEST(DosboxFrames, ReadsAFrameRecordFrameByFrame) {
    const size_t bytes = 4 * 2 * 3;
    auto le32 = [](std::string& out, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    auto picture = [&](std::string& out, uint32_t frame, uint8_t value) {
        std::vector<uint8_t> rgb(bytes, value);
        uLongf size = compressBound(bytes);
        std::vector<uint8_t> packed(size);
        ASSERT_EQ(compress(packed.data(), &size, rgb.data(), bytes), Z_OK);
        le32(out, frame);
        le32(out, static_cast<uint32_t>(size));
        out.append(reinterpret_cast<const char*>(packed.data()), size);
    };
    std::string file = "TOLVFRM1";
    le32(file, 4);
    le32(file, 2);
    picture(file, 0, 7);
    picture(file, 3, 9);
    le32(file, 5);
    le32(file, 0);
    std::vector<int> values;
    VideoInfo info;
    std::string error;
    ASSERT_TRUE(ReadFrameRecord(WriteFile("frames.rec", file),
                                [&](int frame, const std::vector<uint8_t>& rgb) {
                                    EXPECT_EQ(frame, static_cast<int>(values.size()));
                                    EXPECT_EQ(rgb.size(), bytes);
                                    values.push_back(rgb[0]);
                                },
                                info, error))
        << error;
    EXPECT_EQ(values, (std::vector<int>{7, 7, 7, 9, 9}));
    EXPECT_EQ(info.Frames, 5);
    EXPECT_EQ(info.Width, 4);
    EXPECT_EQ(info.FrameJitter, 1) << "numbers from the host's clock";

    std::string cut = file.substr(0, file.size() - 8);
    EXPECT_FALSE(ReadFrameRecord(WriteFile("cut.rec", cut), [](int, const std::vector<uint8_t>&) {}, info, error));
    EXPECT_NE(error.find("without its closing record"), std::string::npos) << error;
}

// The calibration program's logs as DOSBox leaves them, read beside the
// simulated keyboard: the same bytes pass, Ctrl+Break is the known
// difference, a key that arrives other than the simulated keyboard sends
// it is named.
TEST(DosboxKeyProbe, ComparesTheLogsKeyByKey) {
    const std::string dosboxBytes =
        "1C 9C 1D 9D 1D 9D E0 50 E0 D0 E0 48 E0 C8 E0 51 E0 D1 E0 49 E0 C9 E0 47 E0 C7 E0 4F E0 CF "
        "E0 4B E0 CB E0 4D E0 CD 39 B9 1C 9C 1E 9E 1D 2E 9D AE 1D E1 1D 45 9D E1 9D C5 1D";
    const std::string dosboxWords = "50E0 48E0 51E0 49E0 47E0 4FE0 4BE0 4DE0 3920 1C0D 1E61 2E03";
    auto screen = [&](const std::string& bytes) {
        std::vector<std::pair<int, std::string>> rows;
        for (int row = 0; row < PortLogRows; ++row) {
            size_t at = static_cast<size_t>(row) * PortBytesPerRow * 3;
            if (at < bytes.size()) {
                rows.push_back({PortLogRow + row, bytes.substr(at, PortBytesPerRow * 3 - 1)});
            }
        }
        rows.push_back({BiosLogRow, dosboxWords});
        return Render(ScanOf(PlainDisplay(rows)), MadeUpTable());
    };
    // Before the probe's keys: Enter whole, its break code alone, or none
    // of it with the first capture's Ctrl half gone (a program that put its
    // tap in place late).
    const std::string probeBytes = dosboxBytes.substr(dosboxBytes.find("E0 50"));
    for (const std::string& before : {std::string("1C 9C 1D 9D 1D 9D "), std::string("9C 1D 9D "),
                                      std::string("9D 1D 9D 1D 9D ")}) {
        ProbeResult same = ProbeKeys(MadeUpTable(), screen(before + probeBytes));
        EXPECT_TRUE(same.Passed) << before;
        ASSERT_EQ(same.Lines.size(), ProbeKeyList().size()) << before;
        EXPECT_EQ(same.Lines.front().What, ProbeLine::Kind::Same) << before;
        EXPECT_EQ(same.Lines.back().What, ProbeLine::Kind::KnownDifference) << before;
    }

    std::string plainDown = dosboxBytes;
    plainDown.replace(plainDown.find("E0 50 E0 D0"), 11, "50 D0 50 D0");
    ProbeResult different = ProbeKeys(MadeUpTable(), screen(plainDown));
    EXPECT_FALSE(different.Passed);
    EXPECT_EQ(different.Lines.back().What, ProbeLine::Kind::Fault);
    EXPECT_EQ(different.Lines.back().Text.rfind("Down", 0), 0u) << different.Lines.back().Text;
}

TEST(DosboxVideo, RefusesWhatIsNoCapture) {
    std::string path = WriteFile("not.avi", "RIFF\x10\0\0\0WAVEfmt ");
    VideoInfo info;
    std::string error;
    EXPECT_FALSE(ReadDosboxVideo(path, [](int, const std::vector<uint8_t>&) {}, info, error));
    EXPECT_NE(error.find("not an AVI file"), std::string::npos) << error;
}

}  // namespace
