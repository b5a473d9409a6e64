// Helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/simulator.h"
#include "program/beside_program.h"

namespace test {

using sim::beside_program;

// Names each case of a parameterised test after the `name` field of its parameter.
struct param_name {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& p) const {
        return p.param.name;
    }
};

// Loads the real Ordalis.xnt into the host, failing the test when it cannot.
void load_product(sim::simulated_host& host);

// Which records of a call log a test looks at: the host operations the module called, or every
// record (the simulator's marks and the platform calls too).
enum class records { host_operations, all };

// Calls as the tests compare them, "operation(arguments) -> result", with the addresses that the
// operations mark shown as labels in order of first sight among the calls listed (@1, @2, ...;
// a null address is 0): every host operation the module called, or every record (the
// simulator's marks and the platform calls too), or the calls of the operations named, in order.
std::vector<std::string> calls_as_text(const sim::call_log& log,
                                       records which = records::host_operations);
std::vector<std::string> calls_of(const sim::call_log& log,
                                  std::initializer_list<std::string_view> operations);

// The recorded calls against the expected table; on a difference, the first call that differs,
// with its index and both sides, and the calls just before it. Use through EXPECT_CALLS.
testing::AssertionResult expect_calls(const char* actual_expression,
                                      const char* expected_expression,
                                      const std::vector<std::string>& actual,
                                      const std::vector<std::string>& expected);

} // namespace test

#define EXPECT_CALLS(actual, expected) EXPECT_PRED_FORMAT2(::test::expect_calls, actual, expected)
