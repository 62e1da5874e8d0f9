// For tests: a shell in a pane of a tmux server of its own (its socket in
// a directory of its own, no configuration file), driven with tmux
// commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TmuxPane {
public:
    // Starts the server with one detached session of `columns` x `rows`
    // running sh with the prompt "$ ".
    TmuxPane(int columns, int rows);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    bool Started() const { return Running; }

    // Types `line` at the shell and presses Enter.
    void Type(const std::string& line);
    // Presses the keys named as tmux names them ("PgDn", "Escape", ...).
    void Press(const std::string& key);
    // The pane's contents, with colours as escapes when `escapes`.
    std::string Capture(bool escapes);
    // A tmux format expanded for the pane, e.g. "#{alternate_on}".
    std::string Format(const std::string& format);
    void Resize(int columns, int rows);

    // Runs tmux with `arguments` on this server; its standard output.
    std::string Tmux(const std::vector<std::string>& arguments);

private:
    std::string Directory;
    std::string Socket;
    bool Running = false;
};

// Asks `done` every 20 ms until it says yes or `timeoutMs` pass.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// A fresh directory under the system's temporary directory.
std::string MakeTemporaryDirectory();
