// Messages in the main job's one form: "hostsim: cannot read NAME: REASON", with the system's
// reason for a failed call.
#pragma once

#include <string>

namespace front {

// "cannot VERB NAME: " and strerror(code).
std::string cannot(const char* verb, const std::string& name, int code);

// Writes "hostsim: " + message + "\n" to standard error.
void report(const std::string& message);

} // namespace front
