// Files that the build puts next to the running program: the module, test-only modules, examples.
// Paths are UTF-8.
#pragma once

#include <string>

namespace sim {

std::string beside_program(const std::string& name);

} // namespace sim
