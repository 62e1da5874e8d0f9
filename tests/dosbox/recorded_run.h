// For the checks' tests: scenario 10's run as DOSBox 0.74 recorded it
// (fixtures/exit_code_run), copied into a directory of the test's own so
// that a test may plant faults in it, and loaded as the tool loads a run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/dosbox/scenario_run.h"
#include "tests/support/test_directory.h"

// What the checks printed and whether they failed the run.
struct Verdict {
    bool Failed;
    std::string Said;
};

// Copies the recorded run, lets `plant` change the copy, loads it and
// hands it to `check`, whose report's lines are caught.
inline Verdict CheckRecordedRun(const std::function<void(const std::string& dir)>& plant,
                                const std::function<void(const ScenarioRun& run, Report& report)>& check) {
    const std::string fixtures = std::string(DOSBOX_SOURCE_DIR) + "/fixtures";
    TestDirectory dir;
    std::filesystem::copy(fixtures + "/exit_code_run", dir.File(""), std::filesystem::copy_options::recursive);
    plant(dir.File(""));
    ScreenTable table;
    Scenario scenario;
    std::string error;
    EXPECT_TRUE(LoadTable(fixtures + "/screen-table-0.74-3.txt", table, error)) << error;
    EXPECT_TRUE(ParseScenario(std::string(DOSBOX_SOURCE_DIR) + "/scenarios/10_exit_code.scn", scenario, error))
        << error;
    const ScenarioRun run = LoadScenarioRun(table, scenario, dir.File(""), DosboxBandLines);
    Report report;
    testing::internal::CaptureStdout();
    check(run, report);
    return {report.Failed, testing::internal::GetCapturedStdout()};
}

// Whether a FAIL line of `verdict` says `says`.
inline testing::AssertionResult FailsSaying(const Verdict& verdict, const std::string& says) {
    const size_t fail = verdict.Said.find("  FAIL    ");
    if (!verdict.Failed || fail == std::string::npos || verdict.Said.find(says, fail) == std::string::npos) {
        return testing::AssertionFailure() << "no FAIL line saying \"" << says << "\":\n" << verdict.Said;
    }
    return testing::AssertionSuccess();
}
