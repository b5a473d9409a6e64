// The command's name in every message: the last part of argv[0], kept when argv[0] gives none.
#include <gtest/gtest.h>

#include "program_name.h"

namespace {

struct name_case {
    const char* argv0;
    const char* name;
};

TEST(ProgramName, FromArgvZero) {
    // In order: each row starts from the name the one above left.
    const name_case cases[] = {
        {nullptr, "ordalis-run"}, {"/checkout/scripts/run.sh", "run.sh"}, {"", "run.sh"},
        {"sortit", "sortit"},     {"./links/sort it", "sort it"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.argv0 == nullptr ? "null" : c.argv0);
        front::set_program_name(c.argv0);
        EXPECT_EQ(front::program_name(), c.name);
    }
}

} // namespace
