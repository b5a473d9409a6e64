// Time spent inside host operations, so that a benchmark can take it out of the module's time.
// With timing on, the tables the host builds hold, for each operation, an entry of the same
// signature and calling convention that reads the clock, runs the operation and reads the clock
// again: timed_operation<f>::entry stands in for f.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "host_abi.h"

namespace sim {

class call_log;

// A time stamp of the processor; ticks_per_second() converts.
std::uint64_t ticks();
double ticks_per_second();

// Where a timed entry puts what it measures: the totals under `name`, and the times of the
// calls the operation records in `log`. Set when the host hands the entry out.
struct timing_target {
    const char* name = "?";
    call_log* log = nullptr;
};

// The start of one timed call, and its end: the simulator's own work around an operation counts
// as the host's time, so the clock is read first on the way in and last on the way out.
struct timed_call {
    std::uint64_t enter;
    std::size_t first_record;
};
timed_call enter_timed_call(const timing_target& target);
void leave_timed_call(const timing_target& target, const timed_call& call);

template <auto Operation>
struct timed_operation;

template <typename Result, typename... Args, Result(HOST_API* Operation)(Args...)>
struct timed_operation<Operation> {
    static inline timing_target target;

    static Result HOST_API entry(Args... args) {
        const timed_call call = enter_timed_call(target);
        if constexpr (std::is_void_v<Result>) {
            Operation(args...);
            leave_timed_call(target, call);
        } else {
            Result result = Operation(args...);
            leave_timed_call(target, call);
            return result;
        }
    }
};

struct operation_time {
    std::uint64_t calls = 0;
    std::uint64_t ticks = 0;
};

// Totals per operation name since the last reset, over all timed entries.
const std::map<std::string, operation_time>& operation_times();
std::uint64_t total_operation_ticks();
void reset_operation_times();

} // namespace sim
