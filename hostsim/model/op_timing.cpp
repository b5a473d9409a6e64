#include "op_timing.h"

#include <windows.h>

#include <deque>
#include <vector>

#include "call_log.h"
#include "code_stubs.h"

// The shared part of every timed entry. On the way in eax holds the entry's index and the stack
// holds the module's return address above the operation's arguments. The return address is taken
// off and kept on a side stack, the operation runs with the timing return as its own, removes its
// arguments itself, and the timing return puts the module's return address back.
asm(R"(
    .text
    .globl _sim_timed_common
_sim_timed_common:
    popl %ecx
    pushl %ecx
    pushl %eax
    call _sim_timing_enter
    addl $8, %esp
    pushl $_sim_timed_return
    jmp *%eax
_sim_timed_return:
    pushl %eax
    pushl %edx
    call _sim_timing_leave
    movl %eax, %ecx
    popl %edx
    popl %eax
    jmp *%ecx
)");

extern "C" void sim_timed_common();

namespace sim {

namespace {

struct timed_operation {
    word operation;
    std::string name;
    call_log* log;
};

struct open_call {
    std::uint32_t index;
    word return_address;
    std::size_t first_record;
    std::uint64_t enter;
};

std::deque<timed_operation>& timed_operations() {
    static std::deque<timed_operation> all;
    return all;
}
std::vector<open_call> open_calls;
std::map<std::string, operation_time> times;
std::uint64_t total_ticks;

} // namespace

// The simulator's own work around an operation counts as the host's time: the tick is read first
// on the way in and last on the way out, so that as little as a few instructions of it falls
// outside and is taken for the module's.
extern "C" word __cdecl sim_timing_enter(std::uint32_t index, word return_address) {
    const std::uint64_t enter = ticks();
    const timed_operation& op = timed_operations()[index];
    open_calls.push_back({index, return_address, op.log->calls().size(), enter});
    return op.operation;
}

extern "C" word __cdecl sim_timing_leave() {
    const open_call c = open_calls.back();
    open_calls.pop_back();
    const timed_operation& op = timed_operations()[c.index];
    operation_time& t = times[op.name];
    const std::uint64_t leave = ticks();
    op.log->stamp(c.first_record, c.enter, leave);
    ++t.calls;
    t.ticks += leave - c.enter;
    total_ticks += leave - c.enter;
    return c.return_address;
}

std::uint64_t ticks() {
    return __builtin_ia32_rdtsc();
}

double ticks_per_second() {
    static const double rate = [] {
        LARGE_INTEGER f, q0, q1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&q0);
        const std::uint64_t t0 = ticks();
        Sleep(100);
        QueryPerformanceCounter(&q1);
        const std::uint64_t t1 = ticks();
        return static_cast<double>(t1 - t0) * static_cast<double>(f.QuadPart) /
               static_cast<double>(q1.QuadPart - q0.QuadPart);
    }();
    return rate;
}

word timed_entry(word operation, const char* name, call_log* log) {
    const auto index = static_cast<std::uint32_t>(timed_operations().size());
    timed_operations().push_back({operation, name, log});
    // mov eax, index; mov ecx, sim_timed_common; jmp ecx
    return write_stub(0xB8, index, 0xB9, reinterpret_cast<word>(&sim_timed_common), 0xE1);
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
