// The command's own name, as the user called it (the last part of argv[0]), and the one way this
// program says something on standard error: "NAME: message".
#pragma once

#include <string>

namespace front {

// Set once by main from argv[0]; "ordalis-run" until then.
void set_program_name(const char* argv0);
const std::string& program_name();

// Writes program_name() + ": " + message + "\n" to standard error.
void report(const std::string& message);

} // namespace front
