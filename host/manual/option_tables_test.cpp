// The README's option tables, the manual pages and the bash completion say
// what each tool's --help says: the README is written by hand, so it is
// compared here; the manual pages and the completion are made from the
// option tables, so these tests read what the build made of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/command_line/option_table.h"
#include "host/compiler/compile_options.h"
#include "host/terminal/viewer_arguments.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The rows of the README's table whose header row begins "| HEADER |",
// each as "HEADING | TEXT" with the backticks around the heading removed.
std::vector<std::string> ReadmeRows(const std::string& header) {
    std::istringstream lines(ReadFile(README_PATH));
    std::vector<std::string> rows;
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| " + header + " |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        if (line.empty() || line[0] != '|') break;
        const size_t second = line.find(" | ");
        std::string heading = line.substr(2, second - 2);
        if (heading.size() > 1 && heading.front() == '`' && heading.back() == '`') {
            heading = heading.substr(1, heading.size() - 2);
        }
        rows.push_back(heading + " | " + line.substr(second + 3, line.size() - second - 5));
    }
    return rows;
}

std::vector<std::string> HelpRows(const OptionTable& table) {
    std::vector<std::string> rows;
    for (const OptionEntry& entry : OptionEntries(table)) {
        std::string text = entry.Lines;
        for (char& c : text) {
            if (c == '\n') c = ' ';
        }
        rows.push_back(entry.Heading + " | " + text);
    }
    return rows;
}

TEST(OptionTables, TheReadmeSaysWhatHelpSays) {
    EXPECT_EQ(ReadmeRows("nfo_compile option"), HelpRows(CompileOptionTable()));
    EXPECT_EQ(ReadmeRows("tolv_nfo option"), HelpRows(ViewerCommandTable()));
}

TEST(OptionTables, TheManualPagesNameEveryOption) {
    for (const auto& [tool, table] : {std::pair<const char*, const OptionTable*>{"nfo_compile", &CompileOptionTable()},
                                      {"tolv_nfo", &ViewerCommandTable()}}) {
        const std::string page = ReadFile(std::string(MANUAL_DIR) + "/" + tool + ".1");
        ASSERT_NE(page.find(".SH OPTIONS\n"), std::string::npos) << tool;
        for (const OptionSpec& known : *table) {
            std::string roff = "\\fB\\-\\-";
            for (const char* c = known.Name; *c != 0; ++c) roff += *c == '-' ? std::string("\\-") : std::string(1, *c);
            EXPECT_NE(page.find(roff + "\\fR"), std::string::npos) << tool << " --" << known.Name;
        }
    }
}

// What the completion offers when the words typed so far are `words`, the
// last one the word being completed.
std::string Complete(const std::vector<std::string>& words) {
    std::string array;
    for (const std::string& word : words) array += " '" + word + "'";
    const std::string command = "bash -c 'source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                                "_tolv_nfo_complete \"$1\"; echo \"${COMPREPLY[*]}\"' '" +
                                std::string(COMPLETION_PATH) + "'" + array;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(OptionTables, TheCompletionOffersTheOptionsAndTheirValues) {
    EXPECT_EQ(Complete({"nfo_compile", "--bl"}), "--blink");
    EXPECT_EQ(Complete({"tolv_nfo", "--ex"}), "") << "tolv_nfo makes no viewer file";
    EXPECT_EQ(Complete({"nfo_compile", "--ex"}), "--exe");
    EXPECT_EQ(Complete({"nfo_compile", "--blink", ""}), "keep fold ice");
    EXPECT_EQ(Complete({"nfo_compile", "--blink", "=", "f"}), "fold");
    EXPECT_EQ(Complete({"nfo_compile", "--blink=i"}), "ice");
    EXPECT_EQ(Complete({"tolv_nfo", "--format", "x"}), "xbin");
    EXPECT_EQ(Complete({"tolv_nfo", "--v"}), "--version");
}

}  // namespace
