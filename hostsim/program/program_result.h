// What a run of the hostsim program, or one part of it, ends with: its exit status and what it
// writes to the standard streams.
#pragma once

#include <string>

namespace sim {

inline constexpr int exit_trouble = 1, exit_usage = 2;
// With --check: the text is out of order, and trouble is told apart from it as sort -c does.
inline constexpr int exit_disorder = 1, exit_check_trouble = 2;

struct program_result {
    int status = 0;
    std::string out; // what went to standard output, when no writer took it
    std::string err; // what goes to standard error
};

} // namespace sim
