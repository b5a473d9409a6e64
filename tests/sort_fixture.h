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

    void choose() {
        view_before = host.world.current_view()->rectangle();
        host.log.clear();
        session.choose();
        expect_sound_run();
    }

    // What every run must leave behind, whatever it did to the text.
    void expect_sound_run() {
        EXPECT_EQ(host.world.module_faults, std::vector<std::string>{});
        EXPECT_EQ(host.world.memory.leaks(), std::vector<std::string>{});
        EXPECT_EQ(host.world.number_format.released, host.world.number_format.handed_out);
        std::vector<std::int64_t> bracket;
        for (const sim::host_call& c : host.log.of("xcr_op1"))
            bracket.push_back(c.args[0]);
        if (!bracket.empty()) {
            EXPECT_EQ(bracket, (std::vector<std::int64_t>{-1, 0}));
        }
        EXPECT_EQ(host.world.current_view()->rectangle(), view_before);
        const RECT area{view_before.left, view_before.top, view_before.right, view_before.bottom};
        EXPECT_TRUE(RectVisible(host.world.current_view()->device_context(), &area));
    }

    std::pair<std::int32_t, std::int32_t> selection() {
        return {session.box().selection_start, session.box().selection_end};
    }
    std::size_t moves() const { return host.log.count("do_command") / 2; }

    sim::host host;
    sim::session session{host};
    sim::view_rectangle view_before{};
};

} // namespace test
