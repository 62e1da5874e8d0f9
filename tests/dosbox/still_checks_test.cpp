// The still checks on a run of scenario 10 that DOSBox 0.74 recorded
// (fixtures/exit_code_run: the driver's captures and log and the file DOS
// wrote on drive C:, with DOSBox's glyphs and palette as the suite
// measured them): the run as recorded passes, and each fault planted in it
// fails the step it concerns. The fixture is a copy of a suite run's
// <build>/tests/dosbox/end_to_end/run-*/10_exit_code (the captures the
// scenario names, driver.log, c/RESULT.TXT) and of the table in its cache.
#include "tests/dosbox/still_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/dosbox/check_report.h"
#include "tests/dosbox/recorded_run.h"

namespace {

Verdict CheckStillsOf(const std::function<void(const std::string& dir)>& plant) {
    return CheckRecordedRun(plant, [](const ScenarioRun& run, Report& report) { CheckStills(run, report); });
}

// Inverts the colours of a block of dots in the middle of one cell of a
// capture (row `row`, column `column`, both from 1): a cell no glyph of
// DOSBox's draws.
void PaintCell(const std::string& path, int row, int column) {
    Picture picture;
    std::string error;
    ASSERT_TRUE(LoadCapture(path, picture, error)) << error;
    const int left = (column - 1) * 8, top = (row - 1) * 16;
    for (int y = top + 4; y < top + 12; ++y) {
        for (int x = left + 2; x < left + 6; ++x) {
            for (int c = 0; c < 3; ++c) picture.Rgb[(y * picture.Width + x) * 3 + c] ^= 0xFF;
        }
    }
    Report quiet;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SavePicture(path, picture, quiet));
    testing::internal::GetCapturedStdout();
}

TEST(StillChecks, TheRecordedRunPasses) {
    const Verdict verdict = CheckStillsOf([](const std::string&) {});
    EXPECT_FALSE(verdict.Failed) << verdict.Said;
    EXPECT_NE(verdict.Said.find("one-down: DOSBox shows the simulated PC's screen"), std::string::npos) << verdict.Said;
}

struct PlantedFault {
    const char* Name;
    std::function<void(const std::string& dir)> Plant;
    const char* Says;  // in the FAIL line
};

void PrintTo(const PlantedFault& fault, std::ostream* out) {
    *out << fault.Name;
}

class StillFaults : public testing::TestWithParam<PlantedFault> {};

TEST_P(StillFaults, FailTheirStep) {
    EXPECT_TRUE(FailsSaying(CheckStillsOf(GetParam().Plant), GetParam().Says));
}

void Replace(const std::string& dir, const std::string& name, const std::string& with) {
    std::filesystem::copy_file(dir + "/" + with, dir + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, StillFaults,
    testing::Values(
        PlantedFault{"OneCellOfTheViewDiffers", [](const std::string& dir) { PaintCell(dir + "/one-down.png", 5, 40); },
                     "line 5 one-down"},
        PlantedFault{"TheViewDidNotMove",
                     [](const std::string& dir) { Replace(dir, "one-down.png", "after-type.png"); }, "line 5 one-down"},
        PlantedFault{"TheClosingScreenDiffers", [](const std::string& dir) { PaintCell(dir + "/closing.png", 1, 3); },
                     "line 7 closing"},
        PlantedFault{"AnotherExitCode",
                     [](const std::string& dir) {
                         std::ofstream(dir + "/c/RESULT.TXT", std::ios::binary) << "viewer exit code 1\r\n";
                     },
                     "RESULT.TXT reads \"viewer exit code 1\""},
        PlantedFault{"NoResultFile", [](const std::string& dir) { std::filesystem::remove(dir + "/c/RESULT.TXT"); },
                     "DOS wrote no file RESULT.TXT"},
        PlantedFault{"TheTypedLineIsMissing",
                     [](const std::string& dir) { Replace(dir, "after-type.png", "closing.png"); },
                     "no row reads \"viewer exit code 0\""}),
    [](const testing::TestParamInfo<PlantedFault>& info) { return info.param.Name; });

}  // namespace
