// The viewer on a terminal that speaks the kitty keyboard protocol, played
// by the test on a pseudo-terminal: the viewer asks, switches the flags on
// once answered, holds a key exactly as long as the terminal reports it
// held, and switches the flags off before it leaves the alternate screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/pty_process.h"
#include "host/terminal/terminal_modes.h"

namespace {

constexpr int FrameMs = 14;

size_t LineFeeds(const std::string& text) {
    size_t count = 0;
    for (char c : text) {
        count += c == '\n';
    }
    return count;
}

TEST(KittyTerminal, HeldKeyScrollsUntilItsReleaseAndTheFlagsGoBack) {
    PtyProcess viewer({TOLV_NFO_PATH}, {"TERM=xterm-256color", "COLORTERM=truecolor"}, 80, 25);
    ASSERT_TRUE(viewer.Started());
    std::string output;
    viewer.ReadFor(2000, output, "\x1b[c");
    ASSERT_NE(output.find("\x1b[?u\x1b[c"), std::string::npos) << "the question, then the device attributes";
    viewer.Write("\x1b[?0u\x1b[?62;22c");
    viewer.ReadFor(2000, output, PushKeyboardFlags());
    ASSERT_NE(output.find(PushKeyboardFlags()), std::string::npos) << "flags pushed once answered";
    viewer.ReadFor(1400, output);  // the bar slides in

    // Down held for 600 ms, with the repeats the terminal sends: a row a
    // frame all the while (about 42), and no more once released.
    std::string held;
    viewer.Write("\x1b[B");
    for (int i = 0; i < 18; ++i) {
        viewer.ReadFor(33, held);
        viewer.Write("\x1b[1;1:2B");
    }
    viewer.ReadFor(6, held);
    viewer.Write("\x1b[1;1:3B");
    std::string after = viewer.ReadUntilQuiet(300);
    size_t rows = LineFeeds(held) + LineFeeds(after);
    EXPECT_GE(rows, 600u / FrameMs - 4);
    EXPECT_LE(rows, 600u / FrameMs + 4);
    EXPECT_LE(LineFeeds(after), 2u) << "at most a frame after the release";

    viewer.Write("\x1b[27u");
    viewer.ReadFor(30, output);
    viewer.Write("\x1b[27;1:3u");
    output.clear();
    EXPECT_EQ(viewer.WaitForExit(5000, output), 0);
    size_t pop = output.find("\x1b[<u");
    ASSERT_NE(pop, std::string::npos) << "flags popped";
    EXPECT_LT(pop, output.find("\x1b[?1049l")) << "before leaving the alternate screen";
}

}  // namespace
