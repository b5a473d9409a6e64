// Text compares by the user's locale, not the system's. Run with a Swedish user and a German
// system (ctest sets LC_MESSAGES and LC_CTYPE, from which Wine takes the two), 'äpple' sorts after
// 'zebra', as it does for a Swedish reader, and not between 'apple' and 'zebra'.
//
// Wine itself compares by the user's locale whichever default the caller names, so the module's
// comparisons go through stand-ins that resolve the two defaults as Windows does.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <set>

#include "probes/default_locales.h"
#include "probes/heap_watch.h"
#include "probes/import_hook.h"
#include "sort_fixture.h"

namespace {

constexpr LANGID swedish = MAKELANGID(LANG_SWEDISH, SUBLANG_SWEDISH);
constexpr LANGID german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

class UserLocale : public test::SortThroughMenu {
protected:
    void SetUp() override {
        ASSERT_EQ(LANGIDFROMLCID(GetUserDefaultLCID()), swedish)
            << "run through ctest, which makes the user's locale Swedish";
        ASSERT_EQ(LANGIDFROMLCID(GetSystemDefaultLCID()), german)
            << "run through ctest, which makes the system's locale German";
        SortThroughMenu::SetUp();
    }
};

// The stand-ins tell the two defaults apart, both by comparison and by sort key.
TEST_F(UserLocale, TheStandInsResolveEachDefault) {
    const char umlaut[] = "\xe4pple", zebra[] = "zebra"; // code page 1252
    using sim::default_locales;
    EXPECT_EQ(default_locales::compare_string(LOCALE_USER_DEFAULT, SORT_STRINGSORT, umlaut, -1,
                                              zebra, -1),
              CSTR_GREATER_THAN);
    EXPECT_EQ(default_locales::compare_string(LOCALE_SYSTEM_DEFAULT, SORT_STRINGSORT, umlaut, -1,
                                              zebra, -1),
              CSTR_LESS_THAN);
    for (LCID locale : {LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT}) {
        BYTE key_umlaut[64], key_zebra[64];
        const int a = default_locales::map_string(locale, LCMAP_SORTKEY | SORT_STRINGSORT, umlaut,
                                                  -1, reinterpret_cast<LPSTR>(key_umlaut), 64);
        const int b = default_locales::map_string(locale, LCMAP_SORTKEY | SORT_STRINGSORT, zebra,
                                                  -1, reinterpret_cast<LPSTR>(key_zebra), 64);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        const bool after =
            std::lexicographical_compare(key_zebra, key_zebra + b, key_umlaut, key_umlaut + a);
        EXPECT_EQ(after, locale == LOCALE_USER_DEFAULT) << std::hex << locale;
    }
}

TEST_F(UserLocale, TextSortsAsTheUserReadsIt) {
    sim::default_locales locales(static_cast<HMODULE>(host.module_handle()));
    ASSERT_GT(locales.hooked(), 0) << "the module compares text without CompareStringA or "
                                      "LCMapStringA";
    sim::text_box& box = session.open("zebra\r\xe4pple\rapple\r");
    session.select_all();
    choose();
    EXPECT_EQ(box.text.text(), "apple\rzebra\r\xe4pple\r");
}

int WINAPI refuses_keys(LCID, DWORD, LPCSTR, int, LPSTR, int) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// The ways a line comes to be compared without its key.
struct keyless {
    const char* name;
    bool platform_refuses; // LCMapStringA answers 0
    bool heap_refuses;     // every request of the module's own heap is refused
};

void PrintTo(const keyless& k, std::ostream* os) {
    *os << k.name;
}

class UserLocaleWithoutKeys : public UserLocale, public testing::WithParamInterface<keyless> {};

// A line whose key cannot be made is compared the plain way, and that too by the user's locale.
TEST_P(UserLocaleWithoutKeys, TextSortsAsTheUserReadsIt) {
    const auto module = static_cast<HMODULE>(host.module_handle());
    sim::default_locales locales(module);
    ASSERT_EQ(locales.hooked(), 2) << "the module compares with CompareStringA and LCMapStringA";
    import_hook<decltype(LCMapStringA)> refusing;
    if (GetParam().platform_refuses)
        refusing = {module, "KERNEL32.dll", "LCMapStringA", &refuses_keys};
    std::optional<sim::heap_watch> heap;
    if (GetParam().heap_refuses) {
        heap.emplace(module);
        for (int n = 1; n <= 64; ++n)
            heap->refuse.insert(n);
    }
    sim::text_box& box = session.open("zebra\r\xe4pple\rapple\r");
    session.select_all();
    choose();
    EXPECT_EQ(box.text.text(), "apple\rzebra\r\xe4pple\r");
    if (heap) {
        EXPECT_GT(heap->refused(), 0) << "the module asked its heap for no keys";
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, UserLocaleWithoutKeys,
                         testing::Values(keyless{"PlatformRefusesTheKeys", true, false},
                                         keyless{"HeapRefusesTheKeys", false, true}),
                         test::param_name());

} // namespace
