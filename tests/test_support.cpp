/*
 * Gets the module into the simulated host and makes the calls it records comparable with tables of
 * strings. calls_as_text picks the wanted records out of a log, in log order, and renders each one
 * with call_text. expect_calls then takes such a list with the expected one and answers a gtest
 * result that names the first difference. Nothing is kept between calls.
 */
#include "test_support.h"

#include <algorithm>
#include <map>

namespace test {

void load_product(sim::host& host) {
    const std::string error = host.load(beside_program("Ordalis.xnt"));
    // A failed ASSERT returns from this function only; the caller runs on unless it checks for a
    // fatal failure.
    ASSERT_EQ(error, "");
}

std::string call_text(const sim::host_call& c) {
    // How many leading arguments carry no address, for the operations that pass or answer one.
    static const std::map<std::string, std::size_t> addressed = {
        {"get_current_box", 0},   {"get_number_format", 1}, {"release_number_format", 0},
        {"allocate_block", 1},    {"allocate_buffer", 1},   {"free_block", 0},
        {"get_document_view", 0}, {"set_current_view", 0},  {"copy_text", 2}};
    const auto a = addressed.find(c.operation);
    // An operation in the table loses its result as well: allocate_block with a first argument of
    // 64 becomes "allocate_block(64)".
    if (a == addressed.end())
        return c.to_string();
    std::string text = c.operation + "(";
    for (std::size_t i = 0; i < a->second; ++i)
        text += (i ? ", " : "") + std::to_string(c.args[i]);
    return text + ")";
}

std::vector<std::string> calls_as_text(const sim::call_log& log, records which) {
    std::vector<std::string> out;
    for (const sim::host_call& c : log.calls())
        if (which == records::all || c.is_host_operation())
            out.push_back(call_text(c));
    return out;
}

testing::AssertionResult expect_calls(const char* actual_expression,
                                      const char* expected_expression,
                                      const std::vector<std::string>& actual,
                                      const std::vector<std::string>& expected) {
    // The four-iterator form stops at the shorter list's end, so both iterators reach their ends
    // only when the lists are equal.
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end())
        return testing::AssertionSuccess();
    const auto index = static_cast<std::size_t>(a - actual.begin());
    auto failure = testing::AssertionFailure();
    failure << actual_expression << " differs from " << expected_expression << " first at call "
            << index << " (" << actual.size() << " calls, " << expected.size() << " expected)\n";
    constexpr std::size_t context = 3;
    // The index is unsigned, so the subtraction needs its guard: a difference at 5 shows calls 2
    // to 4, one at 2 shows 0 and 1.
    for (std::size_t i = index > context ? index - context : 0; i < index; ++i)
        failure << "  " << i << " as expected: " << actual[i] << "\n";
    failure << "  " << index << " expected:    " << (e == expected.end() ? "(no call)" : *e) << "\n"
            << "  " << index << " actual:      " << (a == actual.end() ? "(no call)" : *a) << "\n";
    return failure;
}

} // namespace test
