#include "user_locale.h"

#include "import_hook.h"
#include "model/unicode.h"

namespace sim {

namespace {

using compare_string_type = int(WINAPI*)(LCID, DWORD, LPCSTR, int, LPCSTR, int);
using map_string_type = int(WINAPI*)(LCID, DWORD, LPCSTR, int, LPSTR, int);
compare_string_type platform_compare = &CompareStringA;
map_string_type platform_map = &LCMapStringA;
LCID run_locale = LOCALE_USER_DEFAULT;

LCID in_run_locale(LCID locale) {
    return locale == LOCALE_USER_DEFAULT ? run_locale : locale;
}

int WINAPI compare_in_run_locale(LCID locale, DWORD flags, LPCSTR a, int na, LPCSTR b, int nb) {
    return platform_compare(in_run_locale(locale), flags, a, na, b, nb);
}

int WINAPI map_in_run_locale(LCID locale, DWORD flags, LPCSTR source, int length, LPSTR out,
                             int size) {
    return platform_map(in_run_locale(locale), flags, source, length, out, size);
}

// Puts `replacement` in the module's import table in place of `function`, keeping the function
// it replaces in `original` (unless that is the replacement itself, from a locale given before).
template <typename Function>
import_hook<Function> hook(HMODULE module, const char* function, Function* replacement,
                           Function*& original) {
    import_hook<Function> h(module, "KERNEL32.dll", function, replacement);
    if (h.hooked() && h.original() != replacement)
        original = h.original();
    return h;
}

} // namespace

bool find_user_locale(const std::string& name, user_locale& out, std::string& error) {
    out = {};
    if (name.empty()) {
        out.code_page = GetACP();
        return true;
    }
    // "sv_SE.UTF-8@euro" as the environment spells it is "sv-SE" to Windows.
    std::string windows_name = name.substr(0, name.find_first_of(".@"));
    for (char& c : windows_name)
        if (c == '_')
            c = '-';
    const LCID lcid = LocaleNameToLCID(to_utf16(windows_name).c_str(), 0);
    if (lcid == 0 || windows_name.empty()) {
        error = name + ": not a locale that Windows knows (try a name like sv-SE)";
        return false;
    }
    DWORD code_page = 0;
    GetLocaleInfoW(lcid, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&code_page), sizeof code_page / sizeof(wchar_t));
    if (code_page == 0 || code_page == CP_UTF8) {
        error = name + ": the locale has no ANSI code page for the host's 8-bit text";
        return false;
    }
    out = {lcid, code_page, true};
    return true;
}

module_locale::module_locale(HMODULE module, const user_locale& locale) {
    if (!locale.chosen)
        return;
    run_locale = locale.lcid;
    // The module compares text runs by their sort keys, and by CompareStringA where a key cannot
    // be made: both must see the run's locale.
    compare_ = hook(module, "CompareStringA", &compare_in_run_locale, platform_compare);
    map_ = hook(module, "LCMapStringA", &map_in_run_locale, platform_map);
    given_ = compare_.hooked() || map_.hooked();
}

} // namespace sim
