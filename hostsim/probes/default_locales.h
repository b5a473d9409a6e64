// The user's and the system's default locales, told apart in a module's text comparisons.
//
// Windows resolves LOCALE_USER_DEFAULT to the user's locale and LOCALE_SYSTEM_DEFAULT to the
// system's. Wine 8 compares by the user's locale for both, and for the system locale's own LCID
// too, so under Wine alone a module that compares by the system's locale cannot be told from one
// that compares by the user's. These stand-ins, put in the module's import table in place of
// CompareStringA and LCMapStringA, resolve the locale as Windows does and compare with that
// locale's own sort (CompareStringEx and LCMapStringEx by locale name, which Wine honours).
#pragma once

#include <windows.h>

namespace sim {

class default_locales {
public:
    // Hooks whichever of the two functions the module imports.
    explicit default_locales(HMODULE module);
    ~default_locales();
    default_locales(const default_locales&) = delete;
    default_locales& operator=(const default_locales&) = delete;

    // How many of the two functions the module imports, and so go through the stand-ins.
    int hooked() const { return hooked_; }

    // The stand-ins themselves, for a test of their own.
    static int WINAPI compare_string(LCID, DWORD, LPCSTR, int, LPCSTR, int);
    static int WINAPI map_string(LCID, DWORD, LPCSTR, int, LPSTR, int);

private:
    HMODULE module_;
    int hooked_ = 0;
};

} // namespace sim
