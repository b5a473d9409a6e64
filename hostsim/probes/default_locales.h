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

#include "import_hook.h"

namespace sim {

class default_locales {
public:
    // Hooks whichever of the two functions the module imports.
    // Until the stand-ins go, which puts the module's own imports back.
    explicit default_locales(HMODULE module);

    // How many of the two functions the module imports, and so go through the stand-ins.
    int hooked() const { return compare_.hooked() + map_.hooked(); }

    // The stand-ins themselves, for a test of their own.
    static int WINAPI compare_string(LCID, DWORD, LPCSTR, int, LPCSTR, int);
    static int WINAPI map_string(LCID, DWORD, LPCSTR, int, LPSTR, int);

private:
    import_hook<decltype(CompareStringA)> compare_;
    import_hook<decltype(LCMapStringA)> map_;
};

} // namespace sim
