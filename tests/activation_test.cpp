// The two-stage activation and the callback-table requests, through the real Ordalis.xnt.
#include <gtest/gtest.h>

#include "model/simulator.h"
#include "test_support.h"

namespace {

using sim::host_call;

// Activation returns this status both when stage one gets a zero low byte from
// check_host_interface and when stage two has a request after the first refused.
constexpr sim::word refused = 0x51000401;
constexpr std::uint32_t xwd = sim::module_code("XWD");

// The calls the module makes through the activation block.
std::vector<std::string> block_calls(const sim::call_log& log) {
    return test::calls_of(
        log, {"check_host_interface", "set_activation_value", "register_activation_callback"});
}

// check_host_interface with the interface numbers, answered `answer`.
std::string interface_check(sim::word answer) {
    // The log prints arguments in decimal: 1094995521 is 0x41444E41 and 1076756496 is 0x402E0010,
    // the values the first test also checks as numbers.
    return "check_host_interface(1094995521, 0, 11, 1076756496, 0) -> " + std::to_string(answer);
}

TEST(StageOne, AcceptanceCallsTheBlockInOrderWithTheInterfaceNumbers) {
    sim::simulated_host host;
    test::load_product(host);
    EXPECT_EQ(host.activate(), 0u);
    EXPECT_EQ(*host.stage_one_result, 0u);
    EXPECT_CALLS(block_calls(host.log),
                 (std::vector<std::string>{interface_check(1), "set_activation_value(200) -> 0",
                                           "register_activation_callback(5, 200, 0) -> 0"}));
    EXPECT_EQ(host.log.of("check_host_interface")[0].args,
              (std::vector<std::int64_t>{0x41444E41, 0, 11, 0x402E0010, 0}));
    EXPECT_EQ(host.log.of("set_activation_value")[0].args, (std::vector<std::int64_t>{200}));
    EXPECT_EQ(host.log.of("register_activation_callback")[0].args,
              (std::vector<std::int64_t>{5, 200, 0}));
}

// Only the low byte of the host's answer counts.
struct interface_answer {
    const char* name;
    sim::word answer;
    bool accepted;
};

void PrintTo(const interface_answer& a, std::ostream* os) {
    *os << a.name;
}

class StageOneAnswer : public testing::TestWithParam<interface_answer> {};

// The answer is planted before activate(), where stage one asks for it. A refusal must end
// everything at that first call: no value set, no callback, no second stage.
TEST_P(StageOneAnswer, OnlyTheLowByteDecides) {
    sim::simulated_host host;
    test::load_product(host);
    host.fault.interface_answer = GetParam().answer;
    const sim::word status = host.activate();
    if (GetParam().accepted) {
        EXPECT_EQ(status, 0u);
        EXPECT_EQ(host.tables().size(), 96u);
        return;
    }
    EXPECT_EQ(status, refused);
    EXPECT_FALSE(host.stage_two_result.has_value());
    EXPECT_CALLS(block_calls(host.log),
                 (std::vector<std::string>{interface_check(GetParam().answer)}));
    EXPECT_TRUE(host.tables().empty());
    EXPECT_TRUE(host.handlers().empty());
}

// 0x100 is not zero, yet its low byte is 0x00 and it is refused; 0x80 is accepted although bit 0
// is clear. The module may therefore test neither the whole word nor a single bit.
INSTANTIATE_TEST_SUITE_P(Answers, StageOneAnswer,
                         testing::Values(interface_answer{"Zero", 0, false},
                                         interface_answer{"HighBitsOnly", 0xFFFFFF00, false},
                                         interface_answer{"Bit8", 0x100, false},
                                         interface_answer{"One", 1, true},
                                         interface_answer{"Bit7", 0x80, true},
                                         interface_answer{"AllBits", 0xFFFFFF01, true}),
                         test::param_name());

TEST(StageTwo, RequestsAll96TablesAsTheHostListsThemAndRegistersTheHandlers) {
    sim::simulated_host host;
    test::load_product(host);
    ASSERT_EQ(host.activate(), 0u);
    EXPECT_EQ(*host.stage_two_result, 0u);
    EXPECT_EQ(host.request_differences(), std::vector<std::string>{});
    ASSERT_EQ(host.tables().size(), 96u);
    // A code is three letters and a closing 0xA5: 0x58, 0x57, 0x44 are X, W, D, and the last
    // table's 0x58, 0x4D, 0x45 are X, M, E.
    EXPECT_EQ(host.tables().front().request.code, 0x585744A5u);
    EXPECT_EQ(host.tables().back().request.code, 0x584D45A5u);

    // Every request names a table handle of its own.
    std::set<sim::word*> handles;
    // The set drops duplicates, so two requests sharing one variable would leave fewer than 96
    // entries.
    for (const sim::served_table& t : host.tables())
        handles.insert(t.handle_variable);
    EXPECT_EQ(handles.size(), 96u);

    std::vector<std::int64_t> events;
    for (const sim::handler_registration& h : host.handlers()) {
        events.push_back(h.event);
        EXPECT_EQ(std::tie(h.a, h.b, h.c), std::make_tuple(5, 200, 0)) << "event " << h.event;
    }
    // The vector keeps the order of registration, which is not numeric. Event 5 is absent, and the
    // last test relies on that.
    EXPECT_EQ(events, (std::vector<std::int64_t>{7, 8, 9, 6, 4}));
}

TEST(StageTwo, HeaderOnlyAndLargestRequests) {
    sim::simulated_host host;
    test::load_product(host);
    ASSERT_EQ(host.activate(), 0u);
    const sim::served_table* xpl = host.table(sim::module_code("XPL"));
    ASSERT_NE(xpl, nullptr);
    // The count includes one entry that has no id, so a table without callbacks still asks for 1.
    EXPECT_EQ(xpl->request.count, 1);
    EXPECT_TRUE(xpl->request.ids.empty());

    const sim::served_table* xme = host.table(sim::module_code("XME"));
    ASSERT_NE(xme, nullptr);
    EXPECT_EQ(xme->request.count, 304);
    // Slots count from 1 in ids, hence the subtraction: slot 298 is element 297.
    EXPECT_EQ(xme->request.ids[298 - 1], 2905);
}

class FailingRequest : public testing::TestWithParam<int> {};

TEST_P(FailingRequest, StopsActivationThereWithNoHandler) {
    const int n = GetParam(); // the n-th of the 95 requests after XWD•
    sim::simulated_host host;
    test::load_product(host);
    host.fault.fail_request = n;
    EXPECT_EQ(host.activate(), refused);
    // A refused request is recorded too, and XWD's stands at index 0, so n = 40 leaves 41 tables
    // with the refused one last, at index 40.
    ASSERT_EQ(host.tables().size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(host.tables()[static_cast<std::size_t>(n)].request.code,
              sim::expected_requests()[static_cast<std::size_t>(n)].code);
    EXPECT_EQ(*host.tables()[static_cast<std::size_t>(n)].handle_variable, 0u)
        << "the refused request's handle must stay zero";
    EXPECT_TRUE(host.handlers().empty());
    EXPECT_EQ(host.request_differences(), std::vector<std::string>{});
}

// The end of Range is exclusive, giving 1 to 95; request 0 is left out because its failure does
// not stop activation.
INSTANTIATE_TEST_SUITE_P(EveryModule, FailingRequest, testing::Range(1, 96));

TEST(StageTwo, AFailingXwdRequestIsIgnored) {
    sim::simulated_host host;
    test::load_product(host);
    host.fault.fail_request = 0;
    EXPECT_EQ(host.activate(), 0u);
    EXPECT_EQ(host.tables().size(), 96u);
    EXPECT_EQ(host.tables()[0].request.code, xwd);
    EXPECT_EQ(host.handlers().size(), 5u);
    EXPECT_EQ(host.request_differences(), std::vector<std::string>{});
}

TEST(StageTwo, AnyNonZeroAnswerIsAFailure) {
    sim::simulated_host host;
    test::load_product(host);
    host.fault.fail_request = 40;
    // Only the top bit is set, so a check for a positive signed result, or of the low byte as in
    // stage one, would take this refusal for success.
    host.fault.failed_request_result = 0x80000000;
    EXPECT_EQ(host.activate(), refused);
    EXPECT_EQ(host.tables().size(), 41u);
}

TEST(Events, EveryRegisteredHandlerAnswersZeroAndCleansItsArgument) {
    sim::simulated_host host;
    test::load_product(host);
    ASSERT_EQ(host.activate(), 0u);
    // The bare subscript is there for its side effect: it creates the menu whose value event 7
    // passes below.
    host.world.menus[0x4D454E55];
    // The simulator stops the run if a handler leaves its argument on the stack.
    const std::pair<std::int32_t, sim::word> events[] = {
        {6, 0x5A5A0000}, {7, 0x4D454E55}, {8, 0}, {9, 0x5A5A7FFF}, {4, 0}};
    // Comparing with a filled optional fails for a non-zero answer and also for an event without a
    // handler, where raise() gives back an empty one.
    for (const auto& [event, value] : events)
        EXPECT_EQ(host.raise(event, value), std::optional<sim::word>(0u)) << "event " << event;
    EXPECT_FALSE(host.raise(5).has_value());
}

} // namespace
