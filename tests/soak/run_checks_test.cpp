#include "tests/soak/run_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "platform/crtc.h"
#include "platform/vga.h"

namespace {

// The project's document as the build carries it.
const uint8_t* DocumentImage() {
    static const std::vector<uint8_t> document = BuiltCarriedData().Document;
    return document.data();
}

}  // namespace

namespace {

constexpr int64_t FrameStepNs = 14268517;

// The display while the viewer runs: mode 3's CRT controller with the
// display start on the document page, the status bar on the status page
// and the document page showing `view` with document rows 24 and 25 below.
struct Machine {
    std::array<uint8_t, CrtcRegisterCount> Crtc = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                                   0x4F, 0x0D, 0x0E, 0x08, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                                   0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
    std::vector<uint8_t> Text = std::vector<uint8_t>(TextMemoryBytes, 0x07);
    Machine() {
        std::memset(Text.data(), 'S', 320);
        Show(0);
    }
    void Show(int view) {
        std::memcpy(Text.data() + DocumentPageOffset + ViewportBytes, DocumentImage() + ViewportBytes, 320);
        std::memcpy(Text.data() + DocumentPageOffset, DocumentImage() + view, ViewportBytes);
    }
    void SetLineCompare(uint16_t value) {
        Crtc[CrtcLineCompare] = static_cast<uint8_t>(value);
        Crtc[CrtcOverflow] = static_cast<uint8_t>((Crtc[CrtcOverflow] & ~0x10) | ((value >> 4) & 0x10));
        Crtc[CrtcMaximumScanLine] = static_cast<uint8_t>((Crtc[CrtcMaximumScanLine] & ~0x40) | ((value >> 3) & 0x40));
    }
};

// Line Compare over the frames of a whole run: its mode value, the slide
// in, three frames at rest, the slide out, the mode value again.
std::vector<uint16_t> WholeCycle() {
    std::vector<uint16_t> values = {0x3FF, 0x3FF};
    for (int v = 400; v >= 368; --v) {
        values.push_back(static_cast<uint16_t>(v));
    }
    values.insert(values.end(), {368, 368, 368});
    for (int v = 369; v <= 400; ++v) {
        values.push_back(static_cast<uint16_t>(v));
    }
    values.push_back(0x3FF);
    return values;
}

// Feeds the frames of `lineCompare` to a checker; `change` may alter the
// machine before frame `at`.
std::vector<std::string> Check(const std::vector<uint16_t>& lineCompare, size_t at = SIZE_MAX,
                               const std::function<void(Machine&)>& change = nullptr, size_t bufferKeys = 0) {
    static const ReferenceScreens noReference;
    RunChecker checker(noReference);
    Machine machine;
    checker.OnTextMove(DocumentPageOffset, FullPageBytes);
    for (size_t i = 0; i < lineCompare.size(); ++i) {
        if (i == at && change) {
            change(machine);
        }
        machine.SetLineCompare(lineCompare[i]);
        if (lineCompare[i] == 0x3FF && i + 1 == lineCompare.size()) {
            machine.Crtc[CrtcStartAddressHigh] = 0;
        }
        checker.OnFrame(machine.Crtc, machine.Text, i == at ? bufferKeys : 0, static_cast<int64_t>(i) * FrameStepNs);
    }
    return checker.Violations();
}

TEST(RunChecks, AWholeRunAsTheViewerShowsItPasses) {
    EXPECT_EQ(Check(WholeCycle()), std::vector<std::string>{});
    std::vector<uint16_t> cycle = WholeCycle();
    EXPECT_EQ(Check(cycle, 40, [](Machine& m) { m.Show(16960); }), std::vector<std::string>{});
}

// Each fault the soak is there to find is reported.
TEST(RunChecks, EachFaultIsFound) {
    struct Case {
        const char* Fault;
        std::vector<uint16_t> LineCompare;
        size_t At;
        std::function<void(Machine&)> Change;
        size_t BufferKeys;
        const char* Found;
    };
    std::vector<uint16_t> cycle = WholeCycle();
    std::vector<uint16_t> back = cycle;
    back[10] = static_cast<uint16_t>(back[9] + 1);
    std::vector<uint16_t> jump = cycle;
    jump[10] = static_cast<uint16_t>(jump[9] - 2);
    std::vector<uint16_t> restless = cycle;
    restless[37] = 367;
    const Case cases[] = {
        {"half a row", cycle, 40, [](Machine& m) { std::memcpy(m.Text.data() + 0x1000, DocumentImage() + 80, ViewportBytes); },
         0, "no window"},
        {"past the end", cycle, 40,
         [](Machine& m) {
             std::memcpy(m.Text.data() + 0x1000, DocumentImage() + 16960 + 160, ViewportBytes - 160);
         },
         0, "no window"},
        {"rows 24 and 25", cycle, 40, [](Machine& m) { m.Text[0x1000 + ViewportBytes] ^= 1; }, 0, "rows 24 and 25"},
        {"display start", cycle, 40, [](Machine& m) { m.Crtc[CrtcStartAddressHigh] = 0x09; }, 0, "document page"},
        {"split back up while sliding in", back, SIZE_MAX, nullptr, 0, "one way"},
        {"split two lines in a frame", jump, SIZE_MAX, nullptr, 0, "one way"},
        {"split not resting", restless, SIZE_MAX, nullptr, 0, "rest at 368"},
        {"status page drawn on", cycle, 37, [](Machine& m) { m.Text[2] = 'x'; }, 0, "status page"},
        {"buffer overfull", cycle, 20, [](Machine&) {}, 16, "16 keys"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found = Check(c.LineCompare, c.At, c.Change, c.BufferKeys);
        ASSERT_FALSE(found.empty()) << c.Fault;
        EXPECT_NE(found[0].find(c.Found), std::string::npos) << c.Fault << ": " << found[0];
    }
}

}  // namespace
