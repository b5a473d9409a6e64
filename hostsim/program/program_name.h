// The name that the program's messages start with: "hostsim", or the name of the command that a
// front end was started as (--program-name), so that a user of the front end reads the command
// they ran in every message, whichever process wrote it.
#pragma once

#include <string>

namespace sim {

inline constexpr const char default_program_name[] = "hostsim";

// Set once per run, from the command line, before anything is said.
void set_program_name(const std::string& name);
const std::string& program_name();

// program_name() + ": " + message + "\n", one line of standard error.
std::string program_message(const std::string& message);

} // namespace sim
