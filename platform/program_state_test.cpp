// The viewer keeps all of its variables in Program, the one object that
// both machines clear before a run: a variable anywhere else in the
// viewer's code would be carried from one run to the next on the simulated
// PC, and on DOS would hold what DOS left in memory if it had an initial
// value the start-up does not give it. Read from the symbols of the viewer's
// host objects (the same sources as the DOS build).
#include "platform/program_state.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

namespace {

// Symbol kinds of nm that are writable data: uninitialised (B, b, C),
// initialised (D, d, G, g, S, s), weak or unique objects (V, v, u).
bool IsWritableData(char kind) {
    return std::string("BbCDdGgSsVvu").find(kind) != std::string::npos;
}

TEST(ProgramState, IsTheViewersOnlyVariable) {
    const std::string command = std::string("'") + NM_PATH + "' --defined-only -C '" + VIEWER_PROGRAM_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string object;
    std::string others;
    bool found = false;
    char line[4096];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty() && text.back() == ':') {
            object = text.substr(0, text.size() - 1);
            continue;
        }
        // "ADDRESS KIND NAME"
        const size_t kindAt = text.find(' ');
        if (kindAt == std::string::npos || kindAt + 2 >= text.size() || !IsWritableData(text[kindAt + 1])) {
            continue;
        }
        const std::string name = text.substr(kindAt + 3);
        if (name == "Program" && object == "program_state.cpp.o") {
            found = true;
        } else {
            others += "  " + object + ": " + name + " (" + text[kindAt + 1] + ")\n";
        }
    }
    ASSERT_EQ(pclose(pipe), 0) << command;
    EXPECT_TRUE(found) << "no Program in program_state.cpp.o";
    EXPECT_EQ(others, "") << "variables outside Program, which no machine clears before a run; "
                             "make them members of ProgramState (platform/program_state.h):\n"
                          << others;
}

}  // namespace
