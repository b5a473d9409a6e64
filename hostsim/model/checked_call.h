// Calls into the module with a check of the calling convention: every entry point of an extension
// takes one 4-byte argument and removes it itself. A callee that leaves it on the stack (cdecl) or
// removes more than it was given corrupts the host's stack without a word, so the simulator
// measures the stack pointer around the call.
#pragma once

#include <cstdint>
#include <string>

#include "host_abi.h"

namespace sim {

struct checked_result {
    word value;
    std::int32_t stack_error; // bytes the callee left (positive) or took too many (negative)
};

checked_result call_module_entry(module_entry entry, void* argument);

// Calls the entry and stops the run with a message naming `what` if the convention is wrong.
word call_module_entry_checked(module_entry entry, void* argument, const std::string& what);

} // namespace sim
