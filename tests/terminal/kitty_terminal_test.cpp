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
// How often the terminal repeats a held key, and how long the bar's slide
// may take to end on a loaded machine.
constexpr int RepeatMs = 33;
constexpr int StartWaitMs = 8000;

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

    // Down pressed while the bar slides in and held, with the repeats the
    // terminal sends, until the document rows first scroll (the bar's slide
    // scrolls only the last two rows): the key is down when the navigation
    // starts. Then held for 600 ms more: a row a frame all the while (about
    // 42), and no more once released.
    const std::string documentRowsScroll = "\x1b[1;23r";
    std::string sliding;
    viewer.Write("\x1b[B");
    for (int waited = 0; sliding.find(documentRowsScroll) == std::string::npos && waited < StartWaitMs;
         waited += RepeatMs) {
        viewer.ReadFor(RepeatMs, sliding, documentRowsScroll);
        viewer.Write("\x1b[1;1:2B");
    }
    ASSERT_NE(sliding.find(documentRowsScroll), std::string::npos) << "the view never moved";
    std::string held;
    for (int i = 0; i < 18; ++i) {
        viewer.ReadFor(RepeatMs, held);
        viewer.Write("\x1b[1;1:2B");
    }
    viewer.ReadFor(6, held);
    viewer.Write("\x1b[1;1:3B");
    std::string after = viewer.ReadUntilQuiet(300);
    size_t rows = LineFeeds(held) + LineFeeds(after);
    EXPECT_GE(rows, 600u / FrameMs - 4);
    EXPECT_LE(rows, 600u / FrameMs + 4);
    EXPECT_LE(LineFeeds(after), 2u) << "at most a frame after the release";

    // What the viewer writes from the Esc press on: however slowly this
    // machine lets the test run, the flags' pop is in it.
    output.clear();
    viewer.Write("\x1b[27u");
    viewer.ReadFor(30, output);
    viewer.Write("\x1b[27;1:3u");
    EXPECT_EQ(viewer.WaitForExit(5000, output), 0);
    size_t pop = output.find("\x1b[<u");
    ASSERT_NE(pop, std::string::npos) << "flags popped";
    EXPECT_LT(pop, output.find("\x1b[?1049l")) << "before leaving the alternate screen";
}

}  // namespace
