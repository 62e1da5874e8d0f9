/*
 * Splits a tool's arguments into options and operands, and formats the same option table as help
 * text. SplitCommandLine walks the arguments and hands each option to ReadOption, which looks it
 * up in the table and may move the shared index on to a value in the next argument. OptionLines
 * sets in columns what OptionEntries gathers. Bad input gives false and a message that names the
 * argument as written.
 */
#include "host/command_line/option_table.h"

#include <algorithm>
#include <string_view>

#include "host/command_line/tool_version.h"

namespace {

// The name must match in full; a shortened one is not found. The result points into `table`, so it
// lasts only as long as the table's elements stay in place.
const OptionSpec* FindLong(const OptionTable& table, std::string_view name) {
    for (const OptionSpec& known : table) {
        if (name == known.Name) return &known;
    }
    return nullptr;
}

const OptionSpec* FindShort(const OptionTable& table, char letter) {
    for (const OptionSpec& known : table) {
        if (known.Short != 0 && known.Short == letter) return &known;
    }
    return nullptr;
}

// Reads the option at `arguments[at]` (which starts with "-" and is not
// "-" alone), taking the next argument as its value where it needs one and
// has none after "=".
bool ReadOption(const OptionTable& table, int count, const char* const* arguments, int& at, GivenOption& given,
                std::string& error) {
    const std::string_view argument = arguments[at];
    const OptionSpec* known = nullptr;
    std::string_view name;
    bool hasValue = false;
    std::string_view value;
    if (argument.substr(0, 2) == "--") {
        // Only the first '=' splits, so --exe=A=B gives the value A=B. Here '=' is at index 5, and
        // the name is the 5 - 2 = 3 characters after the dashes.
        const size_t equals = argument.find('=');
        name = argument.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        if (equals != std::string_view::npos) {
            hasValue = true;
            value = argument.substr(equals + 1);
        }
        known = FindLong(table, name);
    } else if (argument.size() == 2) {
        // One-letter options stand alone: -ab or -oFILE is longer than two characters, is never
        // looked up and ends as "no such option".
        known = FindShort(table, argument[1]);
    }
    if (known == nullptr) {
        error = std::string(argument) + ": no such option";
        return false;
    }
    given.Name = known->Name;
    given.Written = std::string(argument);
    const std::string heading = std::string("--") + known->Name;
    if (*known->Value == 0) {
        if (hasValue) {
            error = given.Written + ": " + heading + " takes no value";
            return false;
        }
        return true;
    }
    if (!hasValue) {
        if (at + 1 >= count) {
            error = given.Written + ": expected " + known->Value + " after it";
            return false;
        }
        // Leaves `at` on the value, so that the caller's own ++at steps past it. The next argument
        // is taken whatever it looks like, even when it starts with '-'.
        value = arguments[++at];
        given.Written += " " + std::string(value);
    }
    // Catches both --exe= and an empty next argument; hasValue is still false for the second,
    // which picks the wording.
    if (value.empty()) {
        error = given.Written + ": expected " + known->Value + (hasValue ? " after =" : ", not an empty word");
        return false;
    }
    given.Value = std::string(value);
    return true;
}

}  // namespace

bool SplitCommandLine(const OptionTable& table, int count, const char* const* arguments, bool optionsFirst,
                      SplitArguments& split, std::string& error) {
    // Drops the results of an earlier call. After a failure, `split` holds what was read before
    // the bad argument.
    split = SplitArguments{};
    bool options = true;
    for (int at = 0; at < count; ++at) {
        const std::string_view argument = arguments[at];
        // Only the first "--" is dropped; once options have ended, another one is an operand. A
        // lone "-" fails the size test below and is an operand too.
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            GivenOption given;
            if (!ReadOption(table, count, arguments, at, given, error)) return false;
            split.Options.push_back(std::move(given));
        } else {
            split.Operands.emplace_back(argument);
            if (optionsFirst) options = false;
        }
    }
    return true;
}

// Compares with the table's long name, which ReadOption stores for either form, so -h is found
// under its long name.
bool Given(const SplitArguments& split, const char* name) {
    for (const GivenOption& option : split.Options) {
        if (option.Name == name) return true;
    }
    return false;
}

std::vector<OptionEntry> OptionEntries(const OptionTable& table) {
    std::vector<OptionEntry> entries;
    for (const OptionSpec& known : table) {
        // An option with empty help gets no entry of its own, but its choices may still have
        // theirs.
        if (*known.Help != 0) {
            std::string heading = known.Short != 0 ? std::string("-") + known.Short + ", " : std::string();
            heading += std::string("--") + known.Name;
            if (*known.Value != 0) heading += std::string("=") + known.Value;
            entries.push_back({heading, known.Help});
        }
        for (const OptionChoice& choice : known.Choices) {
            if (*choice.Help != 0) entries.push_back({std::string("--") + known.Name + "=" + choice.Value, choice.Help});
        }
    }
    return entries;
}

std::string OptionLines(const OptionTable& table) {
    const std::vector<OptionEntry> entries = OptionEntries(table);
    size_t column = 0;
    for (const OptionEntry& entry : entries) column = std::max(column, entry.Heading.size());
    column += 4;  // two before the heading, two after the longest
    std::string out;
    for (const OptionEntry& entry : entries) {
        std::string heading = "  " + entry.Heading;
        size_t start = 0;
        for (;;) {
            const size_t end = entry.Lines.find('\n', start);
            // Pads the heading on the first line and an empty string on later ones, so every help
            // line starts in the same column: after 14 characters when the longest heading has 10.
            heading.resize(column, ' ');
            out += heading + entry.Lines.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
            if (end == std::string::npos) break;
            heading.clear();
            start = end + 1;
        }
    }
    return out;
}

std::string VersionLine(const char* tool) {
    return std::string(tool) + " " + ToolVersion + "\n";
}

std::string HelpHint(const char* tool) {
    return std::string("try '") + tool + " --help'";
}
