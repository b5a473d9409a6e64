// The simulator's own guard: it must notice an entry point with the wrong calling convention.
#include <gtest/gtest.h>

#include "model/checked_call.h"

namespace {

sim::word HOST_API callee_cleans(void* p) {
    return static_cast<sim::word>(reinterpret_cast<std::uintptr_t>(p)) + 1;
}
// Leaves its argument for the caller to remove, and adds 2 rather than 1 so that the result shows
// which probe ran.
sim::word __cdecl caller_cleans(void* p) {
    return static_cast<sim::word>(reinterpret_cast<std::uintptr_t>(p)) + 2;
}
sim::word HOST_API takes_two(void* p, void*) {
    return static_cast<sim::word>(reinterpret_cast<std::uintptr_t>(p));
}

// Gives a probe the entry type whatever its real signature, so the compiler accepts the mismatches
// that the guard has to detect.
template <typename F>
sim::module_entry as_entry(F* f) {
    return reinterpret_cast<sim::module_entry>(reinterpret_cast<void*>(f));
}

TEST(CheckedCall, MeasuresWhatTheCalleeLeavesOnTheStack) {
    void* arg = reinterpret_cast<void*>(40);
    const auto stdcall = sim::call_module_entry(callee_cleans, arg);
    EXPECT_EQ(stdcall.value, 41u);
    EXPECT_EQ(stdcall.stack_error, 0);
    const auto cdecl = sim::call_module_entry(as_entry(caller_cleans), arg);
    EXPECT_EQ(cdecl.value, 42u);
    EXPECT_EQ(cdecl.stack_error, 4);
    // The caller pushes one 4-byte argument but this callee removes two, 8 bytes, hence 4 - 8 =
    // -4; caller_cleans removes none, hence +4.
    EXPECT_EQ(sim::call_module_entry(as_entry(takes_two), arg).stack_error, -4);
}

TEST(CheckedCall, AWrongConventionStopsTheRun) {
    // The checked call ends the process, so it runs in a child.
    EXPECT_EXIT(sim::call_module_entry_checked(as_entry(caller_cleans), nullptr, "the probe"),
                testing::ExitedWithCode(72), "the probe broke the calling convention");
}

} // namespace
