// For tests of the module's internals: the module's library is linked into the test program and
// activated in process by the simulator, so its routines call the host through real tables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "host/callback_tables.h"
#include "model/simulator.h"
#include "module/activation.h"

namespace test {

// Clears what an earlier activation in this process left in the module's state.
inline void reset_module_tables() {
    std::memset(ordalis::table_handles, 0, sizeof ordalis::table_handles);
    std::memset(&ordalis::second_stage_copy, 0, sizeof ordalis::second_stage_copy);
}

inline void use_module_in_process(sim::host& host) {
    reset_module_tables();
    host.use_entry(reinterpret_cast<sim::module_entry>(&xtactivate_cb));
}

class ModuleInProcess : public testing::Test {
protected:
    void SetUp() override {
        use_module_in_process(host);
        ASSERT_EQ(host.activate(), 0u);
        host.log.clear();
    }
    void TearDown() override { EXPECT_EQ(host.world.module_faults, std::vector<std::string>{}); }

    sim::host host;
};

} // namespace test
