// The text order is the user's locale: run once under a Swedish and once under a German user
// locale (ctest sets LC_ALL for Wine), the same pair comes out in opposite orders. ctest names the
// locale of the run in ORDALIS_TEST_LOCALE; when Wine gives the program another one, the test
// cannot run and is skipped, which fails scripts/test.sh.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "line_pair.h"

namespace {

using test::line_after;

TEST(LocaleOrder, UmlautAgainstZ) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    char narrow[LOCALE_NAME_MAX_LENGTH] = {};
    WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
    const char* expected = std::getenv("ORDALIS_TEST_LOCALE");
    if (!expected || std::string(narrow) != expected)
        GTEST_SKIP() << "the user locale is " << narrow << ", not "
                     << (expected ? expected : "named (ORDALIS_TEST_LOCALE)")
                     << ": Wine did not take it from LC_ALL";
    const std::string umlaut = "\xe4pple 2\r", zebra = "zebra 1\r"; // "äpple 2" in code page 1252
    switch (PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID()))) {
    case LANG_SWEDISH: // ä is a letter of its own after z
        EXPECT_TRUE(line_after(umlaut, zebra));
        EXPECT_FALSE(line_after(zebra, umlaut));
        break;
    case LANG_GERMAN: // ä sorts with a
        EXPECT_FALSE(line_after(umlaut, zebra));
        EXPECT_TRUE(line_after(zebra, umlaut));
        break;
    default:
        FAIL() << narrow << " is neither a Swedish nor a German locale";
    }
}

} // namespace
