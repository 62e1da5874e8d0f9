// A tool's command line as users of a Unix shell expect it: long options
// written --name=VALUE or --name VALUE, -h for --help, "--" ending the
// options, and "-" an operand (standard input or output, where the tool
// says so). Each tool describes its options in one table; its --help, its
// manual page and its bash completion are all made from that table.
#pragma once

#include <string>
#include <vector>

// A value of an option that --help gives a line of its own
// ("--blink=keep  ..."), for options with a few fixed values.
struct OptionChoice {
    const char* Value;
    const char* Help;
};

struct OptionSpec {
    const char* Name;   // without the dashes: "exe"
    const char* Value;  // what the value is ("FILE"), or "" for an option that takes none
    const char* Help;   // what it does, in lines of --help joined by '\n'; may be empty when Choices say it
    std::vector<OptionChoice> Choices = {};  // the fixed values, each with its line (none if its Help is empty)
    char Short = 0;                     // the one-letter form (-h), or 0
};
using OptionTable = std::vector<OptionSpec>;

// One option as it was given.
struct GivenOption {
    std::string Name;     // as in the table
    std::string Value;    // empty for an option that takes none
    std::string Written;  // as typed, for messages: "--exe=A.EXE", "--exe A.EXE", "-h"
};

struct SplitArguments {
    std::vector<GivenOption> Options;  // in the order given
    std::vector<std::string> Operands;
};

// Splits `arguments` (argv without the program name) into options of
// `table` and operands. With `optionsFirst`, the first operand ends the
// options and all after it are operands as they are (a command tail);
// otherwise options and operands may be mixed. False, with `error` saying
// what is wrong in one line, for an option not in the table, a value
// missing or given to an option that takes none, or an empty value.
bool SplitCommandLine(const OptionTable& table, int count, const char* const* arguments, bool optionsFirst,
                      SplitArguments& split, std::string& error);

// True when the option `name` was given.
bool Given(const SplitArguments& split, const char* name);

// The option lines of --help: each option with its value and its help in
// a column beside it, a line for each of its choices.
std::string OptionLines(const OptionTable& table);

// What --help, the manual and the README say of the options, an entry a
// heading: an option with its value ("--exe=FILE", "-h, --help") and its
// help, then each choice that has help ("--blink=keep") with its own;
// `Lines` as in --help, one line for each '\n'.
struct OptionEntry {
    std::string Heading;
    std::string Lines;
};
std::vector<OptionEntry> OptionEntries(const OptionTable& table);

// What --version prints: "TOOL VERSION" and a line break.
std::string VersionLine(const char* tool);

// The line after a usage error: "try 'TOOL --help'".
std::string HelpHint(const char* tool);
