// For tests of the module's internals: the module's library is linked into the test program and
// activated in process by the simulator, so its routines call the host through real tables.
#pragma once

#include <gtest/gtest.h>

#include "host/callback_tables.h"
#include "host/string_resources.h"
#include "menu/menu_handlers.h"
#include "model/simulator.h"
#include "module/activation.h"
#include "sort/skip_codes.h"
#include "sort/view_freeze.h"

namespace test {

// Clears what an earlier run in this process left in the module's state, every owner's: the table
// handles and the copy of the second-stage block, the instance handle, the skip mode, what the
// view freeze saved, and the menu's language and item.
inline void reset_module_state() {
    ordalis::reset_callback_tables();
    ordalis::set_module_instance(nullptr);
    ordalis::reset_skip_mode();
    ordalis::reset_view_freeze();
    ordalis::reset_menu_state();
}

inline void use_module_in_process(sim::simulated_host& host) {
    reset_module_state();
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

    sim::simulated_host host;
};

} // namespace test
