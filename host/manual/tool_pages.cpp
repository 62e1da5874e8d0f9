// tool_pages: the manual pages and the bash completion of nfo_compile and
// tolv_nfo, made from their option tables, so that --help, the manual and
// the completion offer the same options in the same words.
//
//   tool_pages man TOOL TEMPLATE OUTPUT   the manual page, TEMPLATE's line
//                                         "%OPTIONS%" made the options
//   tool_pages completion OUTPUT          the bash completion of both tools
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "host/command_line/option_table.h"
#include "host/compiler/compile_options.h"
#include "host/terminal/viewer_arguments.h"

namespace {

// Null for a name that is neither tool; main answers that with the usage text.
const OptionTable* TableOf(const std::string& tool) {
    if (tool == "nfo_compile") return &CompileOptionTable();
    if (tool == "tolv_nfo") return &ViewerCommandTable();
    return nullptr;
}

// `text` as roff takes it in running text.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A bare hyphen may be typeset as a typographic one, so each becomes \- and stays the
        // character that is typed in a shell. The manual page test looks for names in this form.
        if (c == '-') {
            out += "\\-";
        } else if (c == '\\') {
            out += "\\e";
        } else {
            out += c;
        }
    }
    // roff takes a line that begins with a dot or an apostrophe as a request and would drop the
    // text. The zero-width \& in front prevents that: ".nfo files" becomes "\&.nfo files".
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// An entry's heading in roff: each name bold, a placeholder value
// (upper case) in italics, a fixed value bold.
std::string RoffHeading(const std::string& heading) {
    // The heading is cut at each ", " and each part at its first "=". "-o, --out=FILE" gives
    // \fB\-o\fR, then ", ", then \fB\-\-out\fR=\fIFILE\fR. The "=" itself stays in the roman font.
    std::string out;
    size_t start = 0;
    while (start <= heading.size()) {
        size_t end = heading.find(", ", start);
        const std::string part = heading.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t equals = part.find('=');
        out += "\\fB" + Roff(part.substr(0, equals)) + "\\fR";
        if (equals != std::string::npos) {
            const std::string value = part.substr(equals + 1);
            // One lower-case letter is enough to make the value a fixed one, so "FILE" is italic
            // and "keep" bold.
            const bool placeholder = value.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
            out += "=" + std::string(placeholder ? "\\fI" : "\\fB") + Roff(value) + "\\fR";
        }
        if (end == std::string::npos) break;
        out += ", ";
        start = end + 2;
    }
    return out;
}

std::string RoffOptions(const OptionTable& table) {
    std::string out;
    for (const OptionEntry& entry : OptionEntries(table)) {
        // .TP takes the line after it as the tag and what follows as the indented text, so the
        // heading has to stay on one line. The text goes through Roff line by line because a
        // leading dot matters at the start of every output line.
        out += ".TP\n" + RoffHeading(entry.Heading) + "\n";
        std::istringstream lines(entry.Lines);
        for (std::string line; std::getline(lines, line);) out += Roff(line) + "\n";
    }
    return out;
}

// The completion of one tool: its options, and for each that takes a
// value, its fixed values or files.
std::string CompletionCase(const std::string& tool, const OptionTable& table) {
    // `options` gathers every name for the word list; `values` gathers a bash case branch for each
    // option that takes a value. With the choices keep, fold and ice, --blink gets the branch:
    // --blink) _tolv_nfo_words "keep fold ice"; return ;;
    std::string options;
    std::string values;
    for (const OptionSpec& known : table) {
        options += std::string(options.empty() ? "" : " ") + "--" + known.Name;
        if (known.Short != 0) options += std::string(" -") + known.Short;
        // An empty Value marks an option without a value. It gets no branch, so the word after it
        // is completed like any other.
        if (*known.Value == 0) continue;
        std::string words;
        for (const OptionChoice& choice : known.Choices) words += std::string(words.empty() ? "" : " ") + choice.Value;
        values += "            --" + std::string(known.Name) + ") " +
                  (words.empty() ? std::string("_tolv_nfo_files") : "_tolv_nfo_words \"" + words + "\"") +
                  "; return ;;\n";
    }
    return "    " + tool + ")\n"
           "        case $option in\n" + values +
           "        esac\n"
           "        options=\"" + options + "\" ;;\n";
}

// The script first works out which option, if any, the current word is a value of. "--blink=i"
// gives option --blink and value i; the words "--blink", "=", "f" give the option from two words
// back. A matching branch returns at once, so the common tail, which offers options after a "-"
// and files otherwise, is reached only when no value is being completed.
std::string Completion() {
    return "# bash completion of nfo_compile and tolv_nfo: their options, the values\n"
           "# of those that take fixed values, and file names. Made by tool_pages\n"
           "# from the tools' option tables.\n"
           "_tolv_nfo_words() { COMPREPLY=($(compgen -W \"$1\" -- \"$value\")); }\n"
           "_tolv_nfo_files() { compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$value\")); }\n"
           "_tolv_nfo_complete() {\n"
           "    local tool=${1##*/} cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local option=\"\" value=$cur options\n"
           "    # --name VALUE, --name=VALUE with = a word of its own (COMP_WORDBREAKS) or not\n"
           "    if [[ $cur == --*=* ]]; then\n"
           "        option=${cur%%=*} value=${cur#*=}\n"
           "    elif [[ $cur == = ]]; then\n"
           "        option=$prev value=\"\"\n"
           "    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
           "        option=${COMP_WORDS[COMP_CWORD-2]}\n"
           "    elif [[ $prev == --* ]]; then\n"
           "        option=$prev\n"
           "    fi\n"
           "    case $tool in\n" +
           CompletionCase("nfo_compile", CompileOptionTable()) + CompletionCase("tolv_nfo", ViewerCommandTable()) +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "    else\n"
           "        _tolv_nfo_files\n"
           "    fi\n"
           "}\n"
           "complete -F _tolv_nfo_complete nfo_compile tolv_nfo\n";
}

bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so the test has to come after it: a full disk may show only
    // then. A failed open leaves the stream failed too and is reported by the same test.
    out.close();
    if (!out) {
        std::cerr << "tool_pages: " << path << ": cannot be written\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "completion" && argc == 3) return Write(argv[2], Completion()) ? 0 : 1;
    // A wrong argument count also gives a null table, so the one test below covers both, and
    // argv[2] to argv[4] are read only when they exist. Exit status 2 means wrong usage, 1 a file
    // that cannot be read or written.
    const OptionTable* table = argc == 5 ? TableOf(argv[2]) : nullptr;
    if (what != "man" || table == nullptr) {
        std::cerr << "usage: tool_pages man nfo_compile|tolv_nfo TEMPLATE OUTPUT | tool_pages completion OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) {
        std::cerr << "tool_pages: " << argv[3] << ": cannot be read\n";
        return 1;
    }
    std::string page;
    for (std::string line; std::getline(in, line);) {
        // The marker must be the whole line; with a space after it, it would be copied as text.
        // RoffOptions ends its own lines, so no newline is added to its result.
        page += line == "%OPTIONS%" ? RoffOptions(*table) : line + "\n";
    }
    return Write(argv[4], page) ? 0 : 1;
}
