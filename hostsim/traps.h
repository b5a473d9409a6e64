// Trap entries: code addresses that the host puts wherever the module has no business calling
// (unused block words, unimplemented callback IDs, the entries of a table the host has moved).
// A call to one stops the run with a message that says what was called.
#pragma once

#include <functional>
#include <string>

#include "host_abi.h"

namespace sim {

// Returns the address of a new trap that reports `what` when called.
word make_trap(std::string what);

// What happens when a trap fires; by default the message goes to stderr and the process ends
// with exit status 70. Tests that provoke a trap on purpose may replace it; the replacement must
// not return.
using trap_handler = std::function<void(const std::string& message)>;
void set_trap_handler(trap_handler handler);

} // namespace sim
