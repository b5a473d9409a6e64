// Trap entries: code addresses that the host puts wherever the module has no business calling
// (unused block words, unimplemented callback IDs, the entries of a table the host has moved).
// A call to one stops the run (exit status 70) with a message that says what was called.
#pragma once

#include <string>

#include "host_abi.h"

namespace sim {

// Returns the address of a new trap that reports `what` when called.
word make_trap(std::string what);

} // namespace sim
