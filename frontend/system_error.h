// Messages about a failed call in the main job's one form: "cannot read FILE: REASON", with the
// system's reason.
#pragma once

#include <string>

namespace front {

// "cannot VERB NAME: " and strerror(code).
std::string cannot(const char* verb, const std::string& name, int code);

} // namespace front
