// Helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>

#include <string>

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
void load_product(sim::host& host);

} // namespace test
