// Time spent inside host operations, so that a benchmark can take it out of the module's time.
// With timing on, the tables the host builds hold a small entry per operation that stamps the
// time on the way in and out and then runs the operation itself; it needs to know nothing of the
// operation's arguments, since a callee-cleans operation leaves the stack as the module expects.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host_abi.h"

namespace sim {

class call_log;

// A processor time stamp; ticks_per_second() converts.
std::uint64_t ticks();
double ticks_per_second();

// An entry that times `operation` (named `name`) and stamps the calls it records in `log`.
word timed_entry(word operation, const char* name, call_log* log);

struct operation_time {
    std::uint64_t calls = 0;
    std::uint64_t ticks = 0;
};

// Totals per operation name since the last reset, over all timed entries.
const std::map<std::string, operation_time>& operation_times();
std::uint64_t total_operation_ticks();
void reset_operation_times();

} // namespace sim
