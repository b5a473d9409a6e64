// The hostsim program's options as one table of data: its parser, its usage text and the main
// job's front end on Linux (frontend/command_line.cpp, which must know which options take a
// value to pass it on with them) all read this table, so that an option is listed once. The two
// are built by different compilers for different systems, so this header is plain C++ with no
// library or platform header, and the front end's one include from this folder.
#pragma once

namespace sim {

struct option_entry {
    const char* name;
    const char* value; // its value's name in the usage text; nullptr: the option takes none
    const char* help;  // lines after the first start with '\n'; nullptr: not in the usage text
};

inline constexpr option_entry option_table[] = {
    {"--module", "FILE", "the module to load (default: Ordalis.xnt beside hostsim)"},
    {"--lines", "A-B", "select paragraphs A to B (counted from 1) instead of the whole text"},
    {"--decimal", "C", "the host's decimal separator (default: none, the module uses '.')"},
    {"--thousands", "C", "the host's thousands separator (default: none, the module uses ',')"},
    {"--language", "N", "the host's language index (default 0)"},
    {"--locale", "NAME",
     "the Windows user locale for the run, such as sv-SE (default: the\n"
     "user's own, which Wine takes from LC_ALL, LC_MESSAGES or LANG, and\n"
     "the front end from LC_ALL, LC_COLLATE or LANG, as sort does)"},
    {"-o", "FILE",
     "write the result to FILE instead (- for standard output); FILE is\n"
     "replaced only once the whole result is written"},
    {"--check", nullptr,
     "only report whether the text is already in the module's order:\n"
     "exit 1 and name the first line out of order when it is not"},
    {"--trace", nullptr, "print every host call to standard error"},
    {"--stats", nullptr,
     "print host calls by operation, lines moved, the module's and the\n"
     "host's time and the peak memory to standard error"},
    {"--requests", nullptr, "only activate the module and report its tables and handlers"},
    {"--input-name", "NAME",
     "the name that messages give to standard input (default: standard\n"
     "input, and - in --check's)"},
    {"--progress", nullptr,
     "show the progress of a long sort on standard error even when it is\n"
     "not a terminal"},
    {"--program-name", "NAME", "the name that messages start with (default: hostsim)"},
    {"--version", nullptr, "print the program's version and the module's"},
    {"--help", nullptr, "print this help"},
    {"-h", nullptr, nullptr},
};

// The table's entry for an option's name, or nullptr.
constexpr const option_entry* find_option(const char* name, const char* end) {
    for (const option_entry& o : option_table) {
        const char* a = o.name;
        const char* b = name;
        while (*a != '\0' && b != end && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == '\0' && b == end)
            return &o;
    }
    return nullptr;
}

} // namespace sim
