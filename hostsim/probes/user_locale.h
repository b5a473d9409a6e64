// The Windows user locale of a run, and the ANSI code page of the host's text that goes with it.
#pragma once

#include <windows.h>

#include <string>

#include "import_hook.h"

namespace sim {

struct user_locale {
    LCID lcid = LOCALE_USER_DEFAULT;
    unsigned code_page = 0;
    bool chosen = false; // false: the user's own
};

// The locale named like "sv-SE", or as in LC_ALL ("sv_SE.UTF-8"); the user's own for an empty
// name. On failure returns false and the reason, which starts with the name.
bool find_user_locale(const std::string& name, user_locale& out, std::string& error);

// Makes the module's locale comparisons with the user's default locale use `locale` instead, for
// the owner's life: the module reaches the user locale through CompareStringA and LCMapStringA
// with LOCALE_USER_DEFAULT.
class module_locale {
public:
    module_locale() = default;
    module_locale(HMODULE module, const user_locale& locale);

    // False when a locale was chosen and the module imports neither function, so that the locale
    // cannot be given to it.
    bool given() const { return given_; }

private:
    import_hook<decltype(CompareStringA)> compare_;
    import_hook<decltype(LCMapStringA)> map_;
    bool given_ = true;
};

} // namespace sim
