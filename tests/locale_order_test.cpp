// The text order is the user's locale: run once under a Swedish and once under a German user
// locale (ctest sets LC_ALL for Wine), the same pair comes out in opposite orders.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "line_pair.h"

namespace {

using test::line_after;

TEST(LocaleOrder, UmlautAgainstZ) {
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
        GTEST_SKIP() << "run with LC_ALL=sv_SE.UTF-8 or de_DE.UTF-8";
    }
}

} // namespace
