// Helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "simulator.h"

namespace test {

// A file that the build puts next to the test programs (Ordalis.xnt, the test-only modules).
std::string beside_program(const std::string& name);

// Names each case of a parameterised test after the `name` field of its parameter.
struct param_name {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& p) const {
        return p.param.name;
    }
};

// Loads the real Ordalis.xnt into the host, failing the test when it cannot.
void load_product(sim::host& host);

} // namespace test
