/*
 * Drives a private tmux server by running one tmux command after another and reading what each
 * prints. The pane's methods go through Tmux, which adds the socket and the empty configuration,
 * and RunTool, which waits for the command to end. The constructor waits for the shell's prompt,
 * so that typing can start as soon as Started is true.
 */
#include "tests/terminal/tmux_pane.h"

#include "tests/support/test_directory.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

// Runs `argv` and collects its standard output. The output goes through a
// file, not a pipe: a tmux server started by the command keeps the
// descriptor open long after the command has ended.
std::string RunTool(const std::vector<std::string>& argv) {
    char path[] = "/tmp/tolv-tty-output-XXXXXX";
    // mkstemp writes the final name into `path`, which is used below to read and remove the file.
    int file = mkstemp(path);
    if (file < 0) {
        return "";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, file, STDOUT_FILENO);
    // Keeps the command from reading the test's own standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(file);
    std::string output = ReadFileBytes(path);
    unlink(path);
    return output;
}

}  // namespace

// Socket is built from Directory, so Directory must stay declared first in the class.
TmuxPane::TmuxPane(int columns, int rows) : Directory(MakeTemporaryDirectory()), Socket(Directory + "/tmux") {
    // The final 0 keeps a TERM that is already set.
    setenv("TERM", "xterm-256color", 0);
    Tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "env", "PS1=$ ", "sh"});
    Running = WaitUntil([this] { return Capture(false).rfind("$", 0) == 0; }, 5000);
}

TmuxPane::~TmuxPane() {
    // The order matters: rmdir removes only an empty directory, so the server and its socket go
    // first.
    Tmux({"kill-server"});
    unlink(Socket.c_str());
    rmdir(Directory.c_str());
}

std::string TmuxPane::Tmux(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"tmux", "-S", Socket, "-f", "/dev/null"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunTool(argv);
}

void TmuxPane::Type(const std::string& line) {
    // With -l the text is typed literally, so a line reading "Enter" is not taken for the key; the
    // second call omits it to press the key.
    Tmux({"send-keys", "-l", line});
    Tmux({"send-keys", "Enter"});
}

void TmuxPane::Press(const std::string& key) {
    Tmux({"send-keys", key});
}

std::string TmuxPane::Capture(bool escapes) {
    if (escapes) {
        // -N keeps the spaces at the ends of rows, which may carry a background colour.
        return Tmux({"capture-pane", "-p", "-e", "-N"});
    }
    return Tmux({"capture-pane", "-p"});
}

std::string TmuxPane::Format(const std::string& format) {
    return Tmux({"display-message", "-p", format});
}

void TmuxPane::Resize(int columns, int rows) {
    Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Asked before the clock is checked, so `done` runs at least once even with a timeout of
        // 0.
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string MakeTemporaryDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/tolv-terminal-XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer; failure is reported as an empty path.
    if (mkdtemp(path.data()) == nullptr) {
        return "";
    }
    return path;
}

