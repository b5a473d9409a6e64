// --version: the program's version and the version resource of the module it would load.
#pragma once

#include <string>

#include "program_result.h"

namespace sim {

// "hostsim VERSION" and "MODULE VERSION" (the module's file name and its version resource's
// file version), as people read versions: trailing zero parts after the minor one left out.
program_result version_report(const std::string& module_path);

} // namespace sim
