/*
 * Runs OutputFiles::Commit against real files, links, FIFOs, a terminal and a socket in a test
 * folder, then looks at what is on disk. Nearly every test ends by comparing the folder's list of
 * names, which is how a forgotten partial file would show. Successes check contents, permissions
 * and that links survive; refusals check the exact message and that older files are unchanged.
 * Writing to a FIFO needs a reader at the same time, so a helper reads on a second thread and must
 * be finished before a test can return.
 */
#include "host/compiler/output_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "host/compiler/compiler_test_support.h"
#include "host/picture/png_file.h"
#include "host/picture/screen_picture.h"

namespace {

TEST(OutputFiles, WritesEveryFileWhole) {
    TestDirectory dir;
    OutputFiles outputs;
    outputs.Add(dir.File("a.txt"), "first");
    // The length is given because the first byte is a NUL, which would end the string at once.
    outputs.Add(dir.File("b.bin"), std::string("\0\1\2", 3));
    const uint32_t blue = VgaPalette[1];
    // The palette packs a colour as red, green, blue from the high byte down, while AddPng takes
    // three separate bytes a pixel. Blue, 0000AAh, becomes 00h 00h AAh, as read back below.
    outputs.AddPng(dir.File("c.png"), 1, 1,
                   {static_cast<uint8_t>(blue >> 16), static_cast<uint8_t>(blue >> 8), static_cast<uint8_t>(blue)});
    std::string error;
    ASSERT_TRUE(outputs.Commit(error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "first");
    EXPECT_EQ(ReadFileBytes(dir.File("b.bin")), std::string("\0\1\2", 3));
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(dir.File("c.png"), width, height, rgb, error)) << error;
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0x00, 0x00, 0xAA}));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.txt", "b.bin", "c.png"}));
}

// The text file is added first and could be written, but Commit encodes every picture before it
// makes any partial file, so the bad colour stops it while the folder is untouched.
TEST(OutputFiles, OneThatCannotBeWrittenLeavesNoneAndOlderFilesAlone) {
    TestDirectory dir;
    dir.Write("a.txt", "older");
    OutputFiles outputs;
    outputs.Add(dir.File("a.txt"), "newer");
    outputs.AddPng(dir.File("c.png"), 1, 1, {1, 2, 3});  // not one of the 16 colours
    std::string error;
    ASSERT_FALSE(outputs.Commit(error));
    EXPECT_EQ(error, dir.File("c.png") + ": the picture has a colour that is not one of the 16");
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "older");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.txt"});
}

// Uses lstat, so a link is reported as a link and not as the file it leads to.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

std::string LinkText(const std::string& path) {
    char text[4096];
    // readlink does not end the text with a NUL, so its return value is the only length there is.
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    return length < 0 ? std::string() : std::string(text, static_cast<size_t>(length));
}

// Bytes of every value 0 to 255, `size` of them.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // 7 and 256 share no factor, so each stretch of 256 bytes holds every value once: 0, 7, 14 and
    // so on, with index 37 giving 259 - 256 = 3. A lost or doubled byte shifts the rest and shows.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

TEST(OutputFiles, AReplacedFileKeepsItsPermissionsAndOwner) {
    TestDirectory dir;
    const std::string path = dir.Write("a.bin", "older");
    // A mode that a newly made file would hardly get by itself: 0666 under a umask of 022 gives
    // 0644. Finding 0604 afterwards shows it was copied from the old file.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    const bool root = geteuid() == 0;
    // Only root may give a file away, so other users check the permissions alone. User and group
    // differ so that a mix-up of the two would be seen.
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    }
    OutputFiles outputs;
    outputs.Add(path, "newer");
    std::string error;
    ASSERT_TRUE(outputs.Commit(error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "newer");
    const struct stat status = StatusOf(path);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 4322u);
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.bin"});
}

// A symbolic link named as an output, and the file it leads to.
struct LinkCase {
    const char* What;
    // Made before the links and relative to the test folder, as are the names below.
    std::vector<const char*> Folders;
    std::vector<std::pair<const char*, const char*>> Links;  // name, what it leads to
    const char* Named;   // the output's name
    const char* Leads;   // the file written
    bool Exists;         // whether that file is there before
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const LinkCase& link, std::ostream* out) { *out << link.What; }

class ThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(ThroughLinks, WriteTheFileTheLinkLeadsToAndKeepTheLink) {
    const LinkCase& link = GetParam();
    TestDirectory dir;
    for (const char* folder : link.Folders) ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0755), 0);
    std::vector<std::string> before;
    for (const auto& [name, leads] : link.Links) {
        // A leading '=' asks for an absolute link: "=real.bin" becomes the test folder's path and
        // real.bin. Any other text is stored as it stands, and the system reads it from the link's
        // own folder.
        const std::string text = leads[0] == '=' ? dir.File(leads + 1) : leads;
        ASSERT_EQ(symlink(text.c_str(), dir.File(name).c_str()), 0) << name;
        before.push_back(text);
    }
    if (link.Exists) dir.Write(link.Leads, "older");
    const std::vector<std::string> names = dir.Names();
    OutputFiles outputs;
    outputs.Add(dir.File(link.Named), "newer");
    std::string error;
    ASSERT_TRUE(outputs.Commit(error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.File(link.Leads)), "newer");
    // StatusOf does not follow links, so this says that the file itself is a regular one.
    EXPECT_TRUE(S_ISREG(StatusOf(dir.File(link.Leads)).st_mode));
    for (size_t i = 0; i < link.Links.size(); ++i) {
        EXPECT_EQ(LinkText(dir.File(link.Links[i].first)), before[i]) << link.Links[i].first;
    }
    // Only a link that led to nothing may add a name, and that name is the file made. It is sorted
    // in to match the order Names gives.
    std::vector<std::string> expected = names;
    if (!link.Exists) {
        expected.push_back(link.Leads);
        std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(dir.Names(), expected);
}

// The first four cases lead to a file that exists, which Commit resolves with realpath. The last
// leads to none, so Commit follows the link by hand: "../made.bin" is joined to the link's folder,
// sub/, and not to the working directory.
INSTANTIATE_TEST_SUITE_P(
    OutputFiles, ThroughLinks,
    testing::Values(LinkCase{"ToAFile", {}, {{"link.bin", "real.bin"}}, "link.bin", "real.bin", true},
                    LinkCase{"AbsoluteToAFile", {}, {{"link.bin", "=real.bin"}}, "link.bin", "real.bin", true},
                    LinkCase{"FromAFolderUpwards", {"sub"}, {{"sub/link.bin", "../real.bin"}},
                             "sub/link.bin", "real.bin", true},
                    LinkCase{"InAChain", {"sub"}, {{"a", "sub/b"}, {"sub/b", "../real.bin"}}, "a", "real.bin", true},
                    LinkCase{"ToNoFileYet", {"sub"}, {{"sub/link.bin", "../made.bin"}}, "sub/link.bin", "made.bin",
                             false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.What); });

// The reading end of a FIFO, opened before any writer, read on a thread of
// its own: it takes everything until the writer closes (or, told to, leaves
// at the first byte), and gives up once the write under test has returned
// without writing anything.
class FifoReader {
public:
    // O_NONBLOCK lets the open return with no writer there yet. A plain open would wait for one,
    // and the writer is the same thread, still to call Commit.
    FifoReader(const std::string& path, bool leaveAtOnce) : Fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK)) {
        EXPECT_GE(Fd_, 0) << path;
        Thread_ = std::thread([this, leaveAtOnce] { Run(leaveAtOnce); });
    }
    // Says the write has returned, and gives what was read.
    std::string Finish() {
        // Set before the join: if no writer ever came, the thread would otherwise go on polling
        // for good. After the join Read_ belongs to the caller, so it needs no lock.
        Returned_ = true;
        Thread_.join();
        return Read_;
    }

private:
    void Run(bool leaveAtOnce) {
        char buffer[65536];
        for (;;) {
            pollfd ready{Fd_, POLLIN, 0};
            if (poll(&ready, 1, 50) == 0) {
                // Looked at only when 50 ms pass with nothing to report, so bytes still in the
                // pipe are taken before the thread gives up.
                if (Returned_) break;
                continue;
            }
            // Leaves the bytes unread and closes the only reading end, which makes the writer's
            // next or waiting write fail.
            if (leaveAtOnce && (ready.revents & POLLIN) != 0) break;
            const ssize_t got = read(Fd_, buffer, sizeof buffer);
            if (got > 0) {
                Read_.append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EAGAIN) {
                // 0 means that every writer has closed. EAGAIN only means that nothing is there
                // yet, so the loop polls again.
                break;
            }
        }
        close(Fd_);
    }
    int Fd_;
    std::atomic<bool> Returned_{false};
    std::string Read_;
    // Started in the constructor's body, once all members exist. Finish has to be called before
    // the reader is destroyed, as destroying a thread not yet joined ends the process.
    std::thread Thread_;
};

TEST(OutputFiles, WritesStraightIntoAFifoAndKeepsIt) {
    TestDirectory dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("pipe", dir.File("link").c_str()), 0);
    // More than a pipe holds, so the writer waits on the reader.
    const std::string contents = Pattern(1 << 20);
    // Has to exist before Commit, whose open of the FIFO waits for a reader.
    FifoReader reader(fifo, false);
    OutputFiles outputs;
    outputs.Add(dir.File("a.bin"), "first");
    outputs.Add(dir.File("link"), contents);
    std::string error;
    const bool committed = outputs.Commit(error);
    // Comes before the first assertion that can return, so that the thread is joined on every
    // path.
    const std::string read = reader.Finish();
    ASSERT_TRUE(committed) << error;
    // A plain comparison, so that a failure prints the size and not a megabyte of bytes.
    EXPECT_TRUE(read == contents) << read.size() << " bytes read";
    // Had Commit renamed a file into place here, the FIFO would be gone and a regular file would
    // have its name.
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
    EXPECT_EQ(LinkText(dir.File("link")), "pipe");
    EXPECT_EQ(ReadFileBytes(dir.File("a.bin")), "first");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.bin", "link", "pipe"}));
}

TEST(OutputFiles, WritesStraightIntoACharacterDevice) {
    // A pseudo-terminal of this test's own, raw, so that bytes pass unchanged.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // Both calls are needed before the terminal's other end can be opened.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);
    // Kept open across Commit, so that the raw settings hold and the compiler's close is not the
    // terminal's last. O_NOCTTY keeps it from becoming the test's controlling terminal.
    const int terminal = open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    struct termios raw {};
    ASSERT_EQ(tcgetattr(terminal, &raw), 0);
    // In its usual mode a terminal changes output, turning a line feed into carriage return and
    // line feed, and the pattern contains byte 10.
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &raw), 0);

    TestDirectory dir;
    ASSERT_EQ(symlink(device.c_str(), dir.File("tty").c_str()), 0);
    // Nothing reads until Commit has returned, so this has to fit in the terminal's own buffer; a
    // megabyte, as for the FIFO, would wait for ever.
    const std::string contents = Pattern(1000);
    OutputFiles outputs;
    outputs.Add(dir.File("tty"), contents);
    std::string error;
    ASSERT_TRUE(outputs.Commit(error)) << error;
    std::string read;
    char buffer[4096];
    pollfd ready{master, POLLIN, 0};
    // The bytes may come in several pieces. Each wait is limited to 10 seconds, so missing bytes
    // fail the comparison below and do not hang the test.
    while (read.size() < contents.size() && poll(&ready, 1, 10000) == 1) {
        // The :: is needed because the string `read` hides the function.
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        read.append(buffer, static_cast<size_t>(got));
    }
    close(terminal);
    close(master);
    EXPECT_TRUE(read == contents) << read.size() << " bytes read";
    EXPECT_EQ(LinkText(dir.File("tty")), device);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"tty"});
}

// A name that no output may be written to, and the fault it is refused with.
struct RefusedCase {
    const char* What;
    std::function<void(const TestDirectory&)> Make;  // makes "odd"
    const char* Fault;  // after "DIR/odd: "; "DIR/" stands for the folder
};

void PrintTo(const RefusedCase& refused, std::ostream* out) { *out << refused.What; }

class RefusedTargets : public testing::TestWithParam<RefusedCase> {};

// Two good outputs, a file and a FIFO, are added ahead of "odd". If Commit wrote each output as it
// came to it, both would already be changed when "odd" is refused.
TEST_P(RefusedTargets, AreRefusedBeforeAnythingIsWritten) {
    const RefusedCase& refused = GetParam();
    TestDirectory dir;
    dir.Write("a.bin", "older");
    dir.Write("read.txt", "the document");
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    refused.Make(dir);
    // Taken after Make, so it includes "odd" and whatever else the case made.
    const std::vector<std::string> names = dir.Names();
    // Open for reading, the FIFO would take whatever were written into it.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    OutputFiles outputs;
    outputs.AddInput(dir.File("read.txt"));
    outputs.Add(dir.File("a.bin"), "newer");
    outputs.Add(fifo, "into the pipe");
    outputs.Add(dir.File("odd"), "odd");
    std::string error;
    ASSERT_FALSE(outputs.Commit(error));
    std::string fault = refused.Fault;
    // Puts the test folder's path in place of each "DIR/", since the table is written before the
    // folder has a name.
    for (size_t at; (at = fault.find("DIR/")) != std::string::npos;) fault.replace(at, 4, dir.File(""));
    EXPECT_EQ(error, dir.File("odd") + ": " + fault);
    char byte;
    // With no writer and nothing in the pipe, read gives 0 at once; a single byte written by
    // Commit would give 1.
    EXPECT_EQ(read(reader, &byte, 1), 0) << "the FIFO was written";
    close(reader);
    EXPECT_EQ(ReadFileBytes(dir.File("a.bin")), "older");
    EXPECT_EQ(ReadFileBytes(dir.File("read.txt")), "the document");
    EXPECT_EQ(dir.Names(), names);
}

void MakeSocket(const TestDirectory& dir) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir.File("odd");
    // sun_path is a short fixed array, so a long temporary folder's path stops the case here and
    // is not cut off.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    // copy adds no NUL; the zeroed address supplies it. bind is what makes the name, and it stays
    // after the socket is closed.
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

void MakeLink(const TestDirectory& dir, const char* leads) { ASSERT_EQ(symlink(leads, dir.File("odd").c_str()), 0); }

// The link to itself and the path through a.bin fail in the first stat with an error other than
// ENOENT, so the system's own words follow "cannot be looked at". The last three are caught by
// device and inode number, which are the same through a link as by the file's own name.
INSTANTIATE_TEST_SUITE_P(
    OutputFiles, RefusedTargets,
    testing::Values(
        RefusedCase{"ADirectory", [](const TestDirectory& dir) { ASSERT_EQ(mkdir(dir.File("odd").c_str(), 0755), 0); },
                    "is a directory, not a file to write"},
        RefusedCase{"ALinkToADirectory",
                    [](const TestDirectory& dir) {
                        ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
                        MakeLink(dir, "sub");
                    },
                    "is a directory, not a file to write"},
        RefusedCase{"ASocket", MakeSocket, "is a socket, not a file to write"},
        RefusedCase{"ALinkToItself", [](const TestDirectory& dir) { MakeLink(dir, "odd"); },
                    "cannot be looked at: Too many levels of symbolic links"},
        RefusedCase{"AFileInAFolderThatIsNot", [](const TestDirectory& dir) { MakeLink(dir, "a.bin/x"); },
                    "cannot be looked at: Not a directory"},
        RefusedCase{"AnotherOutputsFile", [](const TestDirectory& dir) { MakeLink(dir, "a.bin"); },
                    "is the same file as DIR/a.bin, and both are written"},
        RefusedCase{"AnotherOutputsFifo", [](const TestDirectory& dir) { MakeLink(dir, "pipe"); },
                    "is the same file as DIR/pipe, and both are written"},
        RefusedCase{"TheFileThatIsRead", [](const TestDirectory& dir) { MakeLink(dir, "read.txt"); },
                    "is the same file as DIR/read.txt, which is read"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.What); });

// The megabyte is more than the pipe holds, so Commit is still writing when the reader goes. By
// then the partial file for a.bin is complete, and it has to be removed with "older" still in
// place. SIGPIPE is ignored during the write; otherwise it would end the test process before any
// fault was returned.
TEST(OutputFiles, AReaderThatLeavesIsAFaultAndNoFileIsReplaced) {
    TestDirectory dir;
    dir.Write("a.bin", "older");
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    FifoReader reader(fifo, true);
    OutputFiles outputs;
    outputs.Add(dir.File("a.bin"), "newer");
    outputs.Add(fifo, Pattern(1 << 20));
    std::string error;
    const bool committed = outputs.Commit(error);
    reader.Finish();
    ASSERT_FALSE(committed);
    EXPECT_EQ(error, fifo + ": cannot be written: Broken pipe");
    EXPECT_EQ(ReadFileBytes(dir.File("a.bin")), "older");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.bin", "pipe"}));
}

}  // namespace
