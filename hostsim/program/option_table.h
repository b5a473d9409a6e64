// The main job's options as one table of data: the hostsim program's parser and usage text and
// the front end on Linux (frontend/command_line.cpp) all read it, and each dispatches on an
// option's identifier, so that an option's name is written here alone. The two are built by
// different compilers for different systems, so this header holds standard C++ and no platform
// header, and it is the front end's one include from this folder.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace sim {

enum class option_id {
    module,
    lines,
    decimal,
    thousands,
    language,
    locale,
    output,
    check,
    trace,
    stats,
    requests,
    input_name,
    progress,
    program_name,
    version,
    help,
};

// Which program reads an option.
enum class option_reader {
    simulator,     // the simulator's, which the front end passes on and shows in its help
    front_end,     // the front end's own; the simulator has no such option
    set_for_front, // the simulator's, which the front end gives it itself: not in the front end's
                   // help
    both,          // each program acts on it (--help, --version)
};

struct option_entry {
    option_id id{};
    const char* name = nullptr;
    const char* value = nullptr; // its value's name in the usage text; nullptr: it takes none
    const char* help = nullptr;  // lines after the first start with '\n'; nullptr: not shown
    option_reader reader = option_reader::simulator;
    const char* front_end_help = nullptr; // the front end's help where its default differs
};

inline constexpr option_entry option_table[] = {
    {option_id::module, "--module", "FILE",
     "the module to load (default: Ordalis.xnt beside hostsim)", option_reader::simulator,
     "the module to load (default: the build's Ordalis.xnt)"},
    {option_id::lines, "--lines", "A-B",
     "select paragraphs A to B (counted from 1) instead of the whole text"},
    {option_id::decimal, "--decimal", "C",
     "the host's decimal separator (default: none, the module uses '.')"},
    {option_id::thousands, "--thousands", "C",
     "the host's thousands separator (default: none, the module uses ',')"},
    {option_id::language, "--language", "N", "the host's language index (default 0)"},
    {option_id::locale, "--locale", "NAME",
     "the Windows user locale for the run, such as sv-SE (default: the\n"
     "user's own, which Wine takes from LC_ALL, LC_MESSAGES or LANG)",
     option_reader::simulator,
     "the Windows user locale for the run, such as sv-SE (default: the\n"
     "locale of sort's order: LC_ALL, else LC_COLLATE, else LANG)"},
    {option_id::output, "-o", "FILE",
     "write the result to FILE instead (- for standard output); FILE is\n"
     "replaced only once the whole result is written; -oFILE is -o FILE\n"
     "(so -o=out writes to =out, as sort does)",
     option_reader::front_end},
    {option_id::check, "--check", nullptr,
     "only report whether the text is already in the module's order:\n"
     "exit 1 and name the first line out of order when it is not"},
    {option_id::trace, "--trace", nullptr, "print every host call to standard error"},
    {option_id::stats, "--stats", nullptr,
     "print host calls by operation, lines moved, the module's and the\n"
     "host's time and the peak memory to standard error"},
    {option_id::requests, "--requests", nullptr,
     "only activate the module and report its tables and handlers"},
    {option_id::input_name, "--input-name", "NAME",
     "the name that messages give to standard input (default: standard\n"
     "input, and - in --check's)",
     option_reader::set_for_front},
    {option_id::progress, "--progress", nullptr,
     "show the progress of a long sort on standard error even when it is\n"
     "not a terminal",
     option_reader::set_for_front},
    {option_id::program_name, "--program-name", "NAME",
     "the name that messages start with (default: hostsim)", option_reader::set_for_front},
    {option_id::version, "--version", nullptr, "print the program's version and the module's",
     option_reader::both},
    {option_id::help, "--help", nullptr, "print this help", option_reader::both},
    {option_id::help, "-h", nullptr, nullptr, option_reader::both},
};

// The table's entry for an option's name, or nullptr.
constexpr const option_entry* find_option(std::string_view name) {
    for (const option_entry& o : option_table)
        if (name == o.name)
            return &o;
    return nullptr;
}

// An option's name, by its identifier: the first entry's that has it.
constexpr const char* option_name(option_id id) {
    for (const option_entry& o : option_table)
        if (o.id == id)
            return o.name;
    return "";
}

// An argument read as an option: its entry (nullptr for none) and the value joined to it. A long
// option's value follows '=' (--lines=2-5), as GNU tools take it; a short option's follows its
// letter at once (-oFILE), so -o=out names the file "=out", as sort -o=out does.
struct option_argument {
    const option_entry* entry = nullptr;
    std::string_view name;   // the option's part of the argument
    std::string_view joined; // the value joined to it
    bool has_joined = false; // whether one was (an empty one, --lines=, too)
};

constexpr option_argument read_option(std::string_view argument) {
    option_argument a{nullptr, argument, {}, false};
    if (argument.starts_with("--")) {
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos)
            a = {nullptr, argument.substr(0, equals), argument.substr(equals + 1), true};
    } else if (argument.size() > 2) {
        const option_entry* letter = find_option(argument.substr(0, 2));
        if (letter != nullptr && letter->value != nullptr)
            a = {nullptr, argument.substr(0, 2), argument.substr(2), true};
    }
    a.entry = find_option(a.name);
    return a;
}

// The usage text's last line, on the forms of a value.
inline constexpr char option_value_forms[] =
    "A long option's value may also follow it after '=', as in --lines=2-5.\n";

// The lines of a usage text that list the options, for the simulator's help (front_end false) or
// the front end's (front_end true: its own options and the simulator's that a user may give).
inline std::string option_help(bool front_end) {
    constexpr std::size_t help_column = 22;
    std::string text;
    for (const option_entry& entry : option_table) {
        const bool shown = front_end ? entry.reader != option_reader::set_for_front
                                     : entry.reader != option_reader::front_end;
        if (entry.help == nullptr || !shown)
            continue;
        std::string line = std::string("  ") + entry.name;
        if (entry.value != nullptr)
            line += std::string(" ") + entry.value;
        line.resize(std::max(line.size() + 1, help_column), ' ');
        const char* help =
            front_end && entry.front_end_help != nullptr ? entry.front_end_help : entry.help;
        for (const char* c = help; *c != '\0'; ++c) {
            line += *c;
            if (*c == '\n')
                line.append(help_column, ' ');
        }
        text += line + "\n";
    }
    return text;
}

} // namespace sim
