// The locale whose order the user asked for, as sort reads it: LC_ALL, else LC_COLLATE, else
// LANG, an empty variable counting as unset, and the C locale for a name that the C library does
// not have. Wine instead takes the Windows user locale from LC_ALL, else LC_MESSAGES, else LANG,
// the variables of the language of messages.
#pragma once

namespace front {

// Gives the processes started from here (the simulator under Wine) LC_MESSAGES set to the
// collation locale, so that Wine makes its user locale of the name that a user of sort chose,
// mapped to Windows as Wine maps its own (sv_SE.UTF-8 is sv-SE; C and POSIX are U.S. English);
// LC_ALL, when set, stays over both. The host's code page stays Wine's choice from LC_CTYPE, as
// the system locale's. An explicit --locale still overrides it all, in the simulator.
void follow_collation_locale();

} // namespace front
