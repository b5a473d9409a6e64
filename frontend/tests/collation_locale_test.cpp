// The locale rule as sort reads it, and the environment the simulator gets of it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "collation_locale.h"

namespace {

struct locale_case {
    std::map<std::string, std::string> variables;
    const char* collation;
};

TEST(CollationLocale, SortsRule) {
    // Installed: sv_SE.UTF-8 and en_US.UTF-8; C and POSIX always are.
    const std::set<std::string> installed = {"sv_SE.UTF-8", "en_US.UTF-8", "C", "POSIX"};
    const locale_case cases[] = {
        {{}, "C"},
        {{{"LANG", "sv_SE.UTF-8"}}, "sv_SE.UTF-8"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_COLLATE", "sv_SE.UTF-8"}}, "sv_SE.UTF-8"},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_COLLATE", "sv_SE.UTF-8"}}, "en_US.UTF-8"},
        // Empty counts as unset.
        {{{"LC_ALL", ""}, {"LC_COLLATE", ""}, {"LANG", "sv_SE.UTF-8"}}, "sv_SE.UTF-8"},
        // The language of messages plays no part.
        {{{"LC_MESSAGES", "sv_SE.UTF-8"}}, "C"},
        {{{"LANG", "sv_SE.UTF-8"}, {"LC_COLLATE", "POSIX"}}, "POSIX"},
        // A locale the system lacks is C, whichever variable names it: the next one is not read.
        {{{"LANG", "sv_SE.UTF-8"}, {"LC_COLLATE", "xx_YY.UTF-8"}}, "C"},
        {{{"LC_ALL", "xx_YY.UTF-8"}, {"LC_COLLATE", "sv_SE.UTF-8"}}, "C"},
        {{{"LC_ALL", "xx_YY.UTF-8"}}, "C"},
    };
    for (const locale_case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.variables)
            shown.append(name).append("=").append(value).append(" ");
        SCOPED_TRACE(shown);
        const std::string got = front::collation_locale(
            [&](const char* name) {
                const auto v = c.variables.find(name);
                return v == c.variables.end() ? nullptr : v->second.c_str();
            },
            [&](const std::string& name) { return installed.count(name) != 0; });
        EXPECT_EQ(got, c.collation);
    }
}

struct environment_case {
    const char* what;
    std::vector<std::string> ours;
    const char* collation;
    std::vector<std::string> theirs;
};

TEST(CollationLocale, SimulatorEnvironment) {
    const environment_case cases[] = {
        {"the collation locale as the language of messages",
         {"HOME=/h", "LC_MESSAGES=en_US.UTF-8", "LANG=sv_SE.UTF-8"},
         "sv_SE.UTF-8",
         {"HOME=/h", "LANG=sv_SE.UTF-8", "LC_MESSAGES=sv_SE.UTF-8"}},
        // LC_ALL would stand over LC_MESSAGES; its code page stays, as LC_CTYPE.
        {"LC_ALL",
         {"LC_ALL=xx_YY.UTF-8", "LC_CTYPE=de_DE.UTF-8", "PATH=/bin"},
         "C",
         {"PATH=/bin", "LC_CTYPE=xx_YY.UTF-8", "LC_MESSAGES=C"}},
        {"an empty LC_ALL",
         {"LC_ALL=", "LC_CTYPE=de_DE.UTF-8"},
         "C",
         {"LC_CTYPE=de_DE.UTF-8", "LC_MESSAGES=C"}},
        {"names that only start alike stay",
         {"LC_ALLX=1", "LC_MESSAGESX=2"},
         "C",
         {"LC_ALLX=1", "LC_MESSAGESX=2", "LC_MESSAGES=C"}},
    };
    for (const environment_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(front::simulator_environment(c.ours, c.collation), c.theirs);
    }
}

} // namespace
