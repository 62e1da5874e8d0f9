// The built nfo_compile with its terminal text on a standard output that
// cannot take it: a full file system, a reader that left, a closed
// descriptor. Each is said, with the reason, and the run fails. The same
// for tolv_nfo, which writes the document there when it is no terminal.
#include "host/compiler/standard_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/test_directory.h"

namespace {

struct Ran {
    int Status = -1;  // the exit status, -1 if it did not exit
    std::string Errors;
};

// ANSI art of 200 rows, each cell in colours of its own: its terminal text
// is more than a pipe holds, so that a reader that left always shows.
std::string ColourfulArt() {
    std::string art;
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 80; ++column) {
            art += "\x1B[" + std::to_string(30 + (row + column) % 8) + ";" + std::to_string(40 + (row + column + 3) % 8) +
                   "mx";
        }
        art += "\r\n";
    }
    return art;
}

// Runs the shell `script` with $TOOL, $VIEWER (tolv_nfo), $DOCUMENT (the art above) and $DIR
// (the test's folder) set; nfo_compile's standard error is to go to
// $DIR/errors.
Ran RunScript(const TestDirectory& dir, const std::string& script) {
    const std::string path = dir.Write("script.sh", script);
    const std::string document = dir.Write("art.ans", ColourfulArt());
    const std::string command = "TOOL='" NFO_COMPILE_PATH "' VIEWER='" TOLV_NFO_PATH "' DOCUMENT='" + document + "' DIR='" + dir.File("") +
                                "' sh '" + path + "' 2>" + dir.File("shell-errors");
    const int raw = std::system(command.c_str());
    Ran ran;
    std::ifstream status(dir.File("status"));
    if (WIFEXITED(raw) && !(status >> ran.Status)) ran.Status = -1;
    ran.Errors = ReadFileBytes(dir.File("errors"));
    return ran;
}

TEST(StandardOutput, TheTerminalTextIsLargerThanAPipeHolds) {
    TestDirectory dir;
    const Ran ran = RunScript(dir, "\"$TOOL\" --quiet --terminal=- \"$DOCUMENT\" > \"$DIR/text\" 2>\"$DIR/errors\"\n"
                                   "echo $? > \"$DIR/status\"\n");
    ASSERT_EQ(ran.Status, 0) << ran.Errors;
    EXPECT_GT(ReadFileBytes(dir.File("text")).size(), 65536u);
}

// A file system of one page, mounted in a mount namespace of the test's
// own (as root or in a user namespace of its own) in the test's folder;
// where no namespace may be made, a pipe whose reader has left, with the
// signal of a broken pipe ignored, as a shell started from a program that
// ignores it runs the tool.
TEST(StandardOutput, AFullDiskOrALeftPipeIsAFault) {
    TestDirectory dir;
    const Ran full = RunScript(dir,
                               "mkdir \"$DIR/full\"\n"
                               "unshare --user --map-root-user --mount sh -c '"
                               "mount -t tmpfs -o size=4k tolv_full \"$DIR/full\" || exit 0\n"
                               "echo > \"$DIR/mounted\"\n"
                               "\"$TOOL\" --quiet --terminal=- \"$DOCUMENT\" > \"$DIR/full/text\" 2>\"$DIR/errors\"\n"
                               "echo $? > \"$DIR/status\"'\n");
    if (!ReadFileBytes(dir.File("mounted")).empty()) {
        EXPECT_EQ(full.Status, 1) << full.Errors;
        EXPECT_EQ(full.Errors, "nfo_compile: standard output: cannot be written: No space left on device\n");
        return;
    }
    const Ran left = RunScript(dir, "trap '' PIPE\n"
                                    "{ \"$TOOL\" --quiet --terminal=- \"$DOCUMENT\" 2>\"$DIR/errors\"; "
                                    "echo $? > \"$DIR/status\"; } | true\n");
    EXPECT_EQ(left.Status, 1) << left.Errors;
    EXPECT_EQ(left.Errors, "nfo_compile: standard output: cannot be written: Broken pipe\n");
}

// Closed, standard output takes nothing: the terminal text, the report or
// the usage asked for. A run that writes nothing there needs none.
TEST(StandardOutput, AClosedOneIsAFault) {
    TestDirectory dir;
    for (const char* arguments : {"--quiet --terminal=- \"$DOCUMENT\"", "\"$DOCUMENT\" \"$DIR/image.cpp\"", "--help"}) {
        const Ran ran = RunScript(dir, std::string("\"$TOOL\" ") + arguments + " >&- 2>\"$DIR/errors\"\n" +
                                           "echo $? > \"$DIR/status\"\n");
        EXPECT_EQ(ran.Status, 1) << arguments;
        EXPECT_EQ(ran.Errors, "nfo_compile: standard output: cannot be written: Bad file descriptor\n") << arguments;
    }
    const Ran viewer = RunScript(dir, "\"$VIEWER\" \"$DOCUMENT\" >&- 2>\"$DIR/errors\"\necho $? > \"$DIR/status\"\n");
    EXPECT_EQ(viewer.Status, 1);
    EXPECT_EQ(viewer.Errors, "tolv_nfo: standard output: cannot be written: Bad file descriptor\n");
    const Ran left = RunScript(dir, "trap '' PIPE\n"
                                    "{ \"$VIEWER\" \"$DOCUMENT\" 2>\"$DIR/errors\"; echo $? > \"$DIR/status\"; } | true\n");
    EXPECT_EQ(left.Status, 1);
    EXPECT_EQ(left.Errors, "tolv_nfo: standard output: cannot be written: Broken pipe\n");
    const Ran quiet = RunScript(dir, "\"$TOOL\" --quiet \"$DOCUMENT\" \"$DIR/image.cpp\" >&- 2>\"$DIR/errors\"\n"
                                     "echo $? > \"$DIR/status\"\n");
    EXPECT_EQ(quiet.Status, 0) << quiet.Errors;
    EXPECT_EQ(quiet.Errors, "");
}

}  // namespace
