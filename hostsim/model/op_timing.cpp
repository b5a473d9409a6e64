#include "op_timing.h"

#include <windows.h>

#include <x86intrin.h>

#include "call_log.h"

namespace sim {

namespace {

std::map<std::string, operation_time> times;
std::uint64_t total_ticks;

// The two clocks side by side, read as the program starts; ticks_per_second() compares them again.
struct clock_pair {
    std::uint64_t ticks;
    LONGLONG counter;
};
clock_pair read_clocks() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return {ticks(), counter.QuadPart};
}
const clock_pair program_start = read_clocks();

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

// The processor's time-stamp counter: a reading costs about 10 ns and resolves a fraction of one,
// where the performance counter costs about 100 ns a reading under Wine and resolves 100 ns, too
// coarse and too slow for the short stretches of module time between two host calls.
std::uint64_t ticks() {
    return __rdtsc();
}

// The time-stamp counter's rate, against the performance counter over at least 100 ms since the
// program started.
double ticks_per_second() {
    static const double rate = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        clock_pair now = read_clocks();
        const LONGLONG least = frequency.QuadPart / 10;
        if (now.counter - program_start.counter < least) {
            Sleep(static_cast<DWORD>(
                1000 * (least - (now.counter - program_start.counter)) / frequency.QuadPart + 1));
            now = read_clocks();
        }
        return static_cast<double>(now.ticks - program_start.ticks) *
               static_cast<double>(frequency.QuadPart) /
               static_cast<double>(now.counter - program_start.counter);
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
