// Messages in the main job's one form: "NAME: cannot read FILE: REASON", where NAME is the
// command's own (the last part of argv[0]), with the system's reason for a failed call.
#pragma once

#include <string>

namespace front {

// "cannot VERB NAME: " and strerror(code).
std::string cannot(const char* verb, const std::string& name, int code);

// The command's name, as the user called it: set once by main from argv[0].
void set_program_name(const char* argv0);
const std::string& program_name();

// Writes program_name() + ": " + message + "\n" to standard error.
void report(const std::string& message);

} // namespace front
