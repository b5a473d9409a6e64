// The hostsim program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// The usage text, made from the option table: what follows "usage: NAME".
std::string usage();

struct options {
    std::string module;
    std::string input; // "-": standard input
    std::optional<std::pair<std::int32_t, std::int32_t>> lines;
    std::optional<std::string> decimal, thousands; // one character each, in UTF-8
    std::int16_t language = 0;
    std::string locale;       // empty: the user's own
    std::string input_name;   // empty: "standard input"
    std::string program_name; // empty: hostsim
    // progress: the progress line even when standard error is no terminal (a front end's pipe).
    // version: print the program's version and the module's, and do nothing else.
    bool trace = false, stats = false, requests = false, check = false, progress = false,
         version = false;
};

// Arguments in UTF-8, as after the program name. Returns an error message, "help" when help was
// asked for, and an empty string when the arguments are good.
std::string parse_options(const std::vector<std::string>& args, options& o);

} // namespace sim
