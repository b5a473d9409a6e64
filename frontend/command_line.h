// The main job's command line, split between the front end and the simulator: the front end
// takes the names of files (FILE and -o), the simulator every other option, so that it is given
// no name of the user's file system.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace front {

struct command_line {
    std::string input = "-";           // "-": standard input
    std::optional<std::string> output; // -o's value; "-" is standard output
    std::vector<std::string> passed;   // the simulator's options, in the user's order
    bool check = false;                // --check: trouble exits 2
    bool help = false;                 // --help: usage() and nothing else
    bool version = false;              // --version: no file is touched
    bool requests = false;             // --requests: no input is read
    std::string error;                 // a wrong command line, as the simulator words it
};

// The front end's help: its own options and the simulator's that a user may give.
std::string usage();

command_line split_command_line(const std::vector<std::string>& args);

// The simulator's command line: the options the front end gives it (the module, the program's
// name, the input's name, the progress line when `progress`) first, so that the user's, after
// them, take precedence where both are given, and a value that the user left out is missed, not
// taken from ours.
std::vector<std::string> simulator_arguments(const command_line& c, bool progress);

// "(NAME --help tells more)", after a wrong command line's message.
std::string more_help();

// A name as messages show it: bytes that are not UTF-8 as \xNN, since the simulator's command
// line is read as Unicode.
std::string printable_name(const std::string& name);

} // namespace front
