// The hostsim program: sorts a text file through a real extension module in the simulated host.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "program_result.h"

namespace sim {

class progress_clock;

// The program's standard streams. Left empty, standard input reads as empty and standard output
// is kept in program_result::out.
struct program_io {
    std::function<bool(std::string& bytes, std::string& error)> read_input;
    std::function<bool(std::string_view bytes, std::string& error)> write_output;
    // A terminal's standard error, for the progress of a long sort; none for no progress line.
    std::function<void(std::string_view)> progress;
    // Standard error is no terminal: the progress line shows only when --progress asks for it.
    bool progress_only_when_asked = false;
    // What ticks the progress line; none: a tick every second of the wall clock.
    progress_clock* progress_clock = nullptr;
};

// args in UTF-8, as after the program name. Reads standard input or the one file named, and
// writes the text to standard output alone.
program_result run_program(const std::vector<std::string>& args, const program_io& io = {});

} // namespace sim
