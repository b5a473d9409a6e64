// The sort command through the real Ordalis.xnt: a document with one text box, a selection, and
// the menu item chosen, with the checks that every run must pass.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/session.h"
#include "model/simulator.h"
#include "test_support.h"

namespace test {

class SortThroughMenu : public testing::Test {
protected:
    void SetUp() override { start("Ordalis.xnt"); }

    void start(const std::string& module) {
        ASSERT_EQ(host.load(beside_program(module)), "");
        ASSERT_EQ(session.start(), "");
    }

    // Opens a story, selects [from, to) and chooses the command.
    sim::text_box& sort(const std::string& text, std::int32_t from, std::int32_t to) {
        sim::text_box& box = session.open(text);
        session.select(from, to);
        choose();
        return box;
    }

    // Every run must leave the host as the host's rules for a menu choice say, whatever it did to
    // the text: the simulator checks them at the end of the choice (the edit bracket closed, the
    // view restored and drawable, the number format released, every host block given back).
    void choose() {
        host.log.clear();
        session.choose();
        EXPECT_EQ(host.world.module_faults, std::vector<std::string>{});
    }

    std::pair<std::int32_t, std::int32_t> selection() {
        return {session.box().selection_start, session.box().selection_end};
    }
    std::size_t moves() const { return host.log.count("do_command") / 2; }

    sim::simulated_host host;
    sim::session session{host};
};

} // namespace test
