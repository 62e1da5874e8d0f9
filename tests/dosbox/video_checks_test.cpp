// The video checks on scenario 10's run, its frames those the simulated PC
// draws, written as a frame record beside the driver's log that DOSBox 0.74
// recorded (fixtures/exit_code_run): those frames pass, and each fault
// planted in them (a frame that is no view, a slide-in cut short, a
// slide-out held back) fails.
#include "tests/dosbox/video_checks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/dosbox/check_report.h"
#include "tests/dosbox/recorded_run.h"

namespace {

void Le32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// `frames` as a frame record (frame_record.h): a record where the picture
// changes, a closing record after the last frame.
void WriteFrameRecord(const std::string& path, const std::vector<Picture>& frames) {
    std::string file = "TOLVFRM1";
    Le32(file, static_cast<uint32_t>(frames.front().Width));
    Le32(file, static_cast<uint32_t>(frames.front().Height));
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i > 0 && frames[i].Rgb == frames[i - 1].Rgb) continue;
        uLongf size = compressBound(frames[i].Rgb.size());
        std::vector<uint8_t> packed(size);
        ASSERT_EQ(compress2(packed.data(), &size, frames[i].Rgb.data(), frames[i].Rgb.size(), 1), Z_OK);
        Le32(file, static_cast<uint32_t>(i));
        Le32(file, static_cast<uint32_t>(size));
        file.append(reinterpret_cast<const char*>(packed.data()), size);
    }
    Le32(file, static_cast<uint32_t>(frames.size()));
    Le32(file, 0);
    std::ofstream(path, std::ios::binary) << file;
}

// The run's frames as the simulated PC draws them, changed by `plant`,
// written as the run's frame record and checked as the suite checks an
// emulator's.
Verdict CheckFrames(const std::function<void(std::vector<Picture>& frames)>& plant) {
    return CheckRecordedRun([](const std::string&) {},
                            [&](const ScenarioRun& run, Report& report) {
                                std::vector<Picture> frames;
                                for (const DisplaySnapshot& frame : run.Sim.Frames) {
                                    frames.push_back(RenderDisplay(frame, run.Table));
                                }
                                plant(frames);
                                WriteFrameRecord(run.Dir + "/frames.rec", frames);
                                CheckVideo(run, report);
                            });
}

// The first frame that differs from the one before it, from `from` on.
size_t NextChange(const std::vector<Picture>& frames, size_t from) {
    for (size_t i = std::max<size_t>(from, 1); i < frames.size(); ++i) {
        if (frames[i].Rgb != frames[i - 1].Rgb) return i;
    }
    return frames.size();
}

TEST(VideoChecks, TheSimulatedPcsOwnFramesPass) {
    const Verdict verdict = CheckFrames([](std::vector<Picture>&) {});
    EXPECT_FALSE(verdict.Failed) << verdict.Said;
}

struct PlantedFault {
    const char* Name;
    std::function<void(std::vector<Picture>& frames)> Plant;
    const char* Says;  // in a FAIL line
};

void PrintTo(const PlantedFault& fault, std::ostream* out) {
    *out << fault.Name;
}

class VideoFaults : public testing::TestWithParam<PlantedFault> {};

TEST_P(VideoFaults, Fail) {
    EXPECT_TRUE(FailsSaying(CheckFrames(GetParam().Plant), GetParam().Says));
}

INSTANTIATE_TEST_SUITE_P(Planted, VideoFaults,
                         testing::Values(
                             // Half a frame of the slide-in blanked: a picture the simulated PC
                             // never shows.
                             PlantedFault{"AFrameThatIsNoView",
                                          [](std::vector<Picture>& frames) {
                                              Picture& frame = frames[NextChange(frames, 0) + 20];
                                              std::fill(frame.Rgb.begin(), frame.Rgb.begin() + frame.Rgb.size() / 2,
                                                        0x55);
                                          },
                                          "is no view of the document"},
                             // Ten frames of the slide-in left out: the bar comes up too fast.
                             PlantedFault{"TheSlideInCutShort",
                                          [](std::vector<Picture>& frames) {
                                              const auto start =
                                                  frames.begin() + static_cast<long>(NextChange(frames, 0) + 10);
                                              frames.erase(start, start + 10);
                                          },
                                          "status bar slide-in: 56 frames in DOSBox, 66 on the simulated PC"},
                             // Every picture from the middle of the slide-out on held back
                             // thirty frames: the slide-out lasts longer than the simulated PC's.
                             PlantedFault{"TheSlideOutHeldBack",
                                          [](std::vector<Picture>& frames) {
                                              size_t at = frames.size() * 3 / 4;
                                              while (at > 1 && frames[at].Rgb == frames[at - 1].Rgb) --at;
                                              frames.insert(frames.begin() + static_cast<long>(at), 30, frames[at - 1]);
                                          },
                                          "status bar slide-out: 88 frames in DOSBox, 58 on the simulated PC"}),
                         [](const testing::TestParamInfo<PlantedFault>& info) { return info.param.Name; });

}  // namespace
