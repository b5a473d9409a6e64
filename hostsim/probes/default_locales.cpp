#include "default_locales.h"

#include <cstring>
#include <string>

#include "import_hook.h"

namespace sim {

namespace {

LCID resolved(LCID locale) {
    if (locale == LOCALE_USER_DEFAULT)
        return GetUserDefaultLCID();
    if (locale == LOCALE_SYSTEM_DEFAULT)
        return GetSystemDefaultLCID();
    return locale;
}

struct locale_name {
    WCHAR text[LOCALE_NAME_MAX_LENGTH] = {};
    explicit locale_name(LCID locale) {
        if (!LCIDToLocaleName(resolved(locale), text, LOCALE_NAME_MAX_LENGTH, 0))
            text[0] = 0;
    }
};

// The text in UTF-16, from the locale's own ANSI code page as CompareStringA reads it.
std::wstring widened(LCID locale, LPCSTR text, int length) {
    // A negative length means null-terminated text; strlen leaves the terminator out, so "abc"
    // with -1 gives 3.
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    // MultiByteToWideChar fails on a length of 0, so empty text is answered here.
    if (length == 0)
        return {};
    // CP_ACP stays in force if the locale query below fails.
    UINT code_page = CP_ACP;
    GetLocaleInfoA(resolved(locale), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPSTR>(&code_page), sizeof code_page);
    // Room for one UTF-16 unit per byte. Double-byte characters need fewer, so 4 bytes holding two
    // of them are cut to 2 units; a failed conversion returns 0 and leaves the text empty.
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    out.resize(static_cast<std::size_t>(
        MultiByteToWideChar(code_page, 0, text, length, out.data(), length)));
    return out;
}

} // namespace

int WINAPI default_locales::compare_string(LCID locale, DWORD flags, LPCSTR a, int length_a,
                                           LPCSTR b, int length_b) {
    const std::wstring wa = widened(locale, a, length_a), wb = widened(locale, b, length_b);
    return CompareStringEx(locale_name(locale).text, flags, wa.data(), static_cast<int>(wa.size()),
                           wb.data(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
}

// Sort keys are bytes whichever way they are asked for; other mappings go to the platform with
// the resolved locale.
int WINAPI default_locales::map_string(LCID locale, DWORD flags, LPCSTR source, int length,
                                       LPSTR destination, int size) {
    if (!(flags & LCMAP_SORTKEY))
        return LCMapStringA(resolved(locale), flags, source, length, destination, size);
    const std::wstring w = widened(locale, source, length);
    return LCMapStringEx(locale_name(locale).text, flags, w.data(), static_cast<int>(w.size()),
                         reinterpret_cast<LPWSTR>(destination), size, nullptr, nullptr, 0);
}

default_locales::default_locales(HMODULE module)
    : compare_(module, "KERNEL32.dll", "CompareStringA", &compare_string),
      map_(module, "KERNEL32.dll", "LCMapStringA", &map_string) {}

} // namespace sim
