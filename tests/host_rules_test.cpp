// The host's rules for a menu choice, which the simulator checks at the end of every choice: a
// module that breaks one (a build of the module's code whose sort command breaks exactly that
// rule, tests/rule_breaker.cpp) is reported in a session and by the hostsim program, with a
// clear message, and the program then writes no text and exits 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/session.h"
#include "model/simulator.h"
#include "program/program.h"
#include "program_files.h"
#include "test_support.h"

namespace {

struct breach {
    const char* rule;     // the variant is Ordalis_breaks_<rule>.xnt
    const char* message;  // what the simulator says, after "the menu choice ended with "
    bool seen_in_program; // the program's view is a recording, which keeps no clipping
};

void PrintTo(const breach& b, std::ostream* os) {
    *os << b.rule;
}

const breach breaches[] = {
    {"edit_bracket", "the edit bracket open: xcr_op1(-1) without xcr_op1(0)", true},
    {"view", "the view's rectangle at 0,0,640,35, not at 0,0,640,480 as it began", true},
    {"view_clipping",
     "the view not drawable: its device context's clipping leaves part of 0,0,640,480 out", false},
    {"view_not_taken_up",
     "the host working with the view rectangle 0,0,640,35, not 0,0,640,480: update_view was not "
     "called with the restored rectangle",
     true},
    {"number_format",
     "the number format record not released: get_number_format without release_number_format",
     true},
    {"host_block", "a host block out: allocate_block #1 of 16 bytes was never freed", true},
};

std::string module_of(const breach& b) {
    return std::string("Ordalis_breaks_") + b.rule + ".xnt";
}

class BrokenHostRule : public testing::TestWithParam<breach> {};

// In a session: the breach is reported once, when the choice ends.
TEST_P(BrokenHostRule, IsReportedAtTheEndOfTheChoice) {
    sim::simulated_host host;
    sim::session session{host};
    ASSERT_EQ(host.load(test::beside_program(module_of(GetParam()))), "");
    ASSERT_EQ(session.start(), "");
    host.world.number_format.record = sim::number_format_record{',', '.'};
    session.open("b\ra\r");
    session.select_all();
    ASSERT_TRUE(session.item_enabled());
    EXPECT_EQ(host.world.module_faults, std::vector<std::string>{});
    session.choose();
    EXPECT_EQ(
        host.world.module_faults,
        std::vector<std::string>{std::string("the menu choice ended with ") + GetParam().message});
}

// Through the program: one line, no text, exit 1.
TEST_P(BrokenHostRule, FailsTheProgram) {
    const std::string input = test::own_file("in.txt");
    test::write(input, "b\na\n");
    const sim::program_result r =
        sim::run_program({"--module", test::beside_program(module_of(GetParam())), "--decimal", ",",
                          "--thousands", ".", input});
    if (!GetParam().seen_in_program) {
        EXPECT_EQ(r.status, 0) << r.err;
        return;
    }
    EXPECT_EQ(r.status, sim::exit_trouble);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("hostsim: the module did what the host does not allow: the menu "
                                 "choice ended with ") +
                         GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Rules, BrokenHostRule, testing::ValuesIn(breaches),
                         [](const auto& p) { return std::string(p.param.rule); });

// The module itself keeps every rule, in a session and through the program.
TEST(HostRules, TheModuleKeepsThem) {
    sim::simulated_host host;
    sim::session session{host};
    ASSERT_EQ(host.load(test::beside_program("Ordalis.xnt")), "");
    ASSERT_EQ(session.start(), "");
    host.world.number_format.record = sim::number_format_record{',', '.'};
    session.open("b\ra\r");
    session.select_all();
    session.choose();
    EXPECT_EQ(host.world.module_faults, std::vector<std::string>{});
    EXPECT_EQ(session.box().text.text(), "a\rb\r");
}

// The edit bracket as the host follows it, called through the module's own table (XCR slot 1):
// each sequence of arguments and what the host caught.
TEST(HostRules, TheEditBracketOpensOnceAndClosesOnce) {
    const struct {
        std::vector<std::int32_t> calls;
        std::vector<std::string> faults;
    } cases[] = {
        {{-1, 0}, {}},
        {{-1, 0, -1, 0}, {}},
        {{0}, {"xcr_op1(0): no edit bracket is open"}},
        {{-1, -1, 0}, {"xcr_op1(-1): the edit bracket is open already"}},
        {{5}, {"xcr_op1(5): the edit bracket takes -1 or 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.calls));
        sim::simulated_host host;
        test::load_product(host);
        ASSERT_EQ(host.activate(), 0u);
        const sim::served_table* xcr = host.table(sim::module_code("XCR"));
        ASSERT_NE(xcr, nullptr);
        using bracket_call = sim::word(HOST_API*)(std::int32_t);
        const auto xcr_op1 = reinterpret_cast<bracket_call>(xcr->entries[1]);
        for (const std::int32_t a : c.calls)
            xcr_op1(a);
        EXPECT_EQ(host.world.module_faults, c.faults);
    }
}

} // namespace
