#include "op_timing.h"

#include <windows.h>

#include "call_log.h"

namespace sim {

namespace {

std::map<std::string, operation_time> times;
std::uint64_t total_ticks;

} // namespace

timed_call enter_timed_call(const timing_target& target) {
    const std::uint64_t enter = ticks();
    return {enter, target.log->calls().size()};
}

void leave_timed_call(const timing_target& target, const timed_call& call) {
    operation_time& t = times[target.name];
    const std::uint64_t leave = ticks();
    target.log->stamp(call.first_record, call.enter, leave);
    ++t.calls;
    t.ticks += leave - call.enter;
    total_ticks += leave - call.enter;
}

std::uint64_t ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart);
}

double ticks_per_second() {
    static const double rate = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return rate;
}

const std::map<std::string, operation_time>& operation_times() {
    return times;
}
std::uint64_t total_operation_ticks() {
    return total_ticks;
}
void reset_operation_times() {
    times.clear();
    total_ticks = 0;
}

} // namespace sim
