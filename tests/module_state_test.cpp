// The module's state between two hosts in one process: what a run of the module in process leaves
// in it, every owner's piece, is back as the DLL has it when loaded once the tests' reset has run,
// as a second host and the pieces a test can read show. (What a freeze of the view saves is
// written by every freeze before its end reads it, so no host can tell it.)
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "in_process.h"
#include "model/session.h"
#include "test_support.h"

namespace {

TEST(ModuleState, EveryPieceIsBackAsLoadedForTheNextHost) {
    // The product's captions and skip names, for the module's string loads.
    const HMODULE strings = LoadLibraryExA(test::beside_program("Ordalis_skip.xnt").c_str(),
                                           nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(strings, nullptr);
    std::int64_t item_number = 0;
    {
        sim::simulated_host first;
        test::use_module_in_process(first);
        ASSERT_EQ(first.activate(), 0u);
        first.world.menus[sim::extensions_menu];
        ordalis::set_module_instance(strings);
        EXPECT_EQ(first.raise16(sim::event_language, 3), std::optional<sim::word>(0u));
        EXPECT_EQ(first.raise(sim::event_install, sim::extensions_menu),
                  std::optional<sim::word>(0u));
        ASSERT_FALSE(first.log.of("set_menu_item_text").empty());
        ASSERT_EQ(first.log.of("set_menu_item_text").back().text, "Ordalis") << "language 3";
        item_number = first.log.of("append_menu_item").back().result;
        ASSERT_NE(item_number, 0);
        ASSERT_TRUE(ordalis::skip_mode());
    }
    test::reset_module_state();
    EXPECT_TRUE(std::all_of(std::begin(ordalis::table_handles), std::end(ordalis::table_handles),
                            [](ordalis::table_handle h) { return h == 0; }));
    const ordalis::second_stage_block empty{};
    EXPECT_EQ(std::memcmp(&ordalis::second_stage_copy, &empty, sizeof empty), 0);
    EXPECT_EQ(ordalis::module_instance(), nullptr);
    EXPECT_FALSE(ordalis::skip_mode());

    sim::simulated_host second;
    second.use_entry(reinterpret_cast<sim::module_entry>(&xtactivate_cb));
    ASSERT_EQ(second.activate(), 0u);
    second.world.menus[sim::extensions_menu];
    ordalis::set_module_instance(strings);
    sim::session session{second};
    sim::text_box& box = session.open("b\ra\r");
    session.select_all();
    second.log.clear();
    // The item the first host installed, chosen before this one installs any: no sort.
    EXPECT_EQ(second.raise16(sim::event_choose, static_cast<std::int16_t>(item_number)),
              std::optional<sim::word>(0u));
    EXPECT_EQ(second.log.host_operations(), std::vector<std::string>{});
    EXPECT_EQ(box.text.text(), "b\ra\r");
    EXPECT_EQ(second.raise(sim::event_install, sim::extensions_menu), std::optional<sim::word>(0u));
    ASSERT_FALSE(second.log.of("set_menu_item_text").empty());
    EXPECT_EQ(second.log.of("set_menu_item_text").back().text, "Alphabetise")
        << "language 0's caption, with no language event yet";
    ordalis::set_module_instance(nullptr);
    FreeLibrary(strings);
}

} // namespace
