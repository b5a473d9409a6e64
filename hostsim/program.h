// The hostsim program: sorts a text file through a real extension module in the simulated host.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct program_result {
    int status = 0;
    std::string out; // what goes to standard output
    std::string err; // what goes to standard error
};

// args as after the program name. Writes an output file itself when asked to (-o).
program_result run_program(const std::vector<std::string>& args);

} // namespace sim
