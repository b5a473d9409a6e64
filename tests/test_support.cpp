/*
 * Turns a recorded call log into lines of text and compares such lists, reporting a mismatch with
 * the calls around it. The list builders and the comparison share no state, so lists from separate
 * logs can be compared.
 */
#include "test_support.h"

#include <algorithm>

namespace test {

void load_product(sim::simulated_host& host) {
    const std::string error = host.load(beside_program("Ordalis.xnt"));
    // A fatal assertion returns only from this helper; the calling test runs on unless it checks
    // for the failure itself.
    ASSERT_EQ(error, "");
}

std::vector<std::string> calls_as_text(const sim::call_log& log, records which) {
    std::vector<std::string> out;
    sim::address_labels labels;
    for (const sim::host_call& c : log.calls())
        if (which == records::all || c.is_host_operation())
            out.push_back(labels.text(c));
    return out;
}

std::vector<std::string> calls_of(const sim::call_log& log,
                                  std::initializer_list<std::string_view> operations) {
    std::vector<std::string> out;
    // Fresh for each listing and given only the calls kept, so a call filtered out never uses up a
    // label number.
    sim::address_labels labels;
    for (const sim::host_call& c : log.calls())
        if (std::find(operations.begin(), operations.end(), std::string_view(c.operation)) !=
            operations.end())
            out.push_back(labels.text(c));
    return out;
}

testing::AssertionResult expect_calls(const char* actual_expression,
                                      const char* expected_expression,
                                      const std::vector<std::string>& actual,
                                      const std::vector<std::string>& expected) {
    // With both ends given, the search stops at the shorter list's end: two matching calls against
    // three expected leave `a` at its end and `e` at index 2, shown below as "(no call)".
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end())
        return testing::AssertionSuccess();
    const auto index = static_cast<std::size_t>(a - actual.begin());
    auto failure = testing::AssertionFailure();
    failure << actual_expression << " differs from " << expected_expression << " first at call "
            << index << " (" << actual.size() << " calls, " << expected.size() << " expected)\n";
    constexpr std::size_t context = 3;
    // The test comes before the subtraction because the index is unsigned: 5 starts at 2, while 1
    // - 3 would wrap to a huge number and print no context.
    for (std::size_t i = index > context ? index - context : 0; i < index; ++i)
        failure << "  " << i << " as expected: " << actual[i] << "\n";
    failure << "  " << index << " expected:    " << (e == expected.end() ? "(no call)" : *e) << "\n"
            << "  " << index << " actual:      " << (a == actual.end() ? "(no call)" : *a) << "\n";
    return failure;
}

} // namespace test
