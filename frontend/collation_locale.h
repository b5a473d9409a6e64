// The locale whose order the user asked for, as sort reads it: LC_ALL, else LC_COLLATE, else
// LANG, an empty variable counting as unset, and the C locale for a name that the C library does
// not have (whichever variable gave it). Wine instead takes the Windows user locale from LC_ALL,
// else LC_MESSAGES, else LANG, the variables of the language of messages, and its code page from
// LC_ALL, else LC_CTYPE, else LANG.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace front {

// The collation locale's name: `variable` gives a variable's value (null when unset),
// `installed` whether the C library has a locale of that name.
std::string collation_locale(const std::function<const char*(const char*)>& variable,
                             const std::function<bool(const std::string&)>& installed);

// The simulator's environment, made of ours ("NAME=value" words): LC_MESSAGES set to the
// collation locale, so that Wine makes its user locale of the name that a user of sort chose,
// mapped to Windows as Wine maps its own (sv_SE.UTF-8 is sv-SE; C and POSIX are U.S. English),
// and no LC_ALL, which would stand over it; LC_ALL's value goes on as LC_CTYPE, from which Wine
// takes the host's code page, as the system locale's. An explicit --locale still overrides it
// all, in the simulator.
std::vector<std::string> simulator_environment(const std::vector<std::string>& ours,
                                               const std::string& collation);

// Both of the above for this process, whose own environment stays as it is.
std::vector<std::string> simulator_environment();

} // namespace front
