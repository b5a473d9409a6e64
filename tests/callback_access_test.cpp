// The module's internals of activation and table access, linked into this program and driven by
// the simulator in process.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "host/host_services.h"
#include "host/string_resources.h"
#include "in_process.h"
#include "model/op_timing.h"
#include "model/operations.h"

// Declared by hand so that DllEntry can call the entry point directly; linkage and calling
// convention have to match the definition.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);

namespace {

class InProcess : public testing::Test {
protected:
    // googletest builds a new host for each test, but the module's globals, such as
    // second_stage_copy and table_handles, outlast it, so the module must be tied to the new host
    // first.
    void SetUp() override { test::use_module_in_process(host); }

    sim::simulated_host host;
};

TEST_F(InProcess, WrongInterfaceNumbersChangeNothing) {
    auto* block = reinterpret_cast<ordalis::second_stage_block*>(host.stage_two_block());
    // The accepted set is 11, 165, 0x402E0000. The first three cases each change one number;
    // 0x402E0010, which stage one sends, is wrong here.
    const struct {
        std::int32_t a, b, c;
    } cases[] = {{12, 165, 0x402E0000}, {11, 166, 0x402E0000}, {11, 165, 0x402E0010}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ordalis::init_callback_access(block, c.a, c.b, c.c), 0x5100040F);
        // A null pointer here shows that the numbers are checked before the block is copied.
        EXPECT_EQ(ordalis::second_stage_copy.request_callbacks, nullptr);
    }
    EXPECT_TRUE(host.tables().empty());
    EXPECT_EQ(ordalis::init_callback_access(block, 11, 165, 0x402E0000), 0);
    EXPECT_EQ(std::memcmp(&ordalis::second_stage_copy, block, 44), 0);
    ASSERT_EQ(host.tables().size(), 1u);
    EXPECT_EQ(host.tables()[0].request.code, 0x585744A5u);
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside InProcess's.
class InProcessFailingRequest : public InProcess, public testing::WithParamInterface<int> {};

TEST_P(InProcessFailingRequest, LaterHandlesStayZero) {
    const int n = GetParam();
    host.fault.fail_request = n;
    host.activate();
    ASSERT_EQ(host.tables().size(), static_cast<std::size_t>(n) + 1);
    // With n = 40, handles 0 to 39 are filled, 40 was refused and 41 to 95 were never asked for.
    for (std::size_t m = 0; m < ordalis::module_count; ++m)
        EXPECT_EQ(ordalis::table_handles[m] != 0, m < static_cast<std::size_t>(n))
            << "module " << m;
}

INSTANTIATE_TEST_SUITE_P(EveryModule, InProcessFailingRequest, testing::Range(1, 96));

// A probe behind slot 298 of XME•: the host serves callback 2905 there.
void* seen_view;
sim::word HOST_API probe_2905(void* view) {
    seen_view = view;
    return 0;
}

TEST_F(InProcess, SlotsReachTheirCallbackIds) {
    host.implement(2905, sim::address_of(probe_2905));
    ASSERT_EQ(host.activate(), 0u);
    ordalis::view_record view{};
    ordalis::host::set_current_view(&view);
    EXPECT_EQ(seen_view, &view);
}

TEST_F(InProcess, AMovedTableIsFollowedOnTheNextCall) {
    ASSERT_EQ(host.activate(), 0u);
    ordalis::host::xgc_op1();
    host.move_table(sim::module_code("XGC"));
    // The old table's entries are now traps: a module that kept them would stop the run here.
    ordalis::host::xgc_op1();
    host.move_table(sim::module_code("XGC"));
    ordalis::host::xgc_op1();
    // One call came before any move and one after each of the two moves; the second move rules out
    // a handle followed just once.
    EXPECT_EQ(host.log.count("xgc_op1"), 3u);
}

TEST_F(InProcess, AnUnimplementedSlotStopsTheRunNamingIt) {
    ASSERT_EQ(host.activate(), 0u);
    const ordalis::host_operation<std::int32_t ORDALIS_STDCALL()> unused{
        ordalis::module_index("XNC"), 3};
    // EXPECT_EXIT runs the call in a child process, so exit code 70 does not end the test program,
    // and matches the pattern against the child's stderr.
    EXPECT_EXIT(unused(), testing::ExitedWithCode(70), "slot 3 of XNC.*callback ID 130");
}

TEST(DllEntry, OnlyProcessAttachStoresTheInstance) {
    const auto first = reinterpret_cast<HINSTANCE>(0x10000000);
    const auto other = reinterpret_cast<HINSTANCE>(0x20000000);
    EXPECT_TRUE(DllMain(first, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(ordalis::module_instance(), first);
    // The other reasons come with a different instance, so that a store under one of them would
    // show.
    for (DWORD reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        EXPECT_TRUE(DllMain(other, reason, nullptr)) << reason;
        EXPECT_EQ(ordalis::module_instance(), first) << reason;
    }
}

} // namespace

namespace {

TEST_F(InProcess, TimedTablesServeTheSameOperations) {
    host.time_operations = true;
    ASSERT_EQ(host.activate(), 0u);
    host.world.open_document("abc\r");
    // Cleared after the document is opened, so that just the three operations called below are
    // counted.
    sim::reset_operation_times();
    ordalis::host::set_text_selection(1, 2, 0);
    const auto story = reinterpret_cast<ordalis::story_handle>(&host.world.current_box()->text);
    // Position 1 of the text is b, counting from 0; the mask compares the low byte alone.
    EXPECT_EQ(ordalis::host::get_char(story, 1) & 0xFF, static_cast<std::uint32_t>('b'));
    EXPECT_EQ(ordalis::host::next_position(story, 1), 2);
    EXPECT_EQ(host.world.current_box()->selection_start, 1);
    EXPECT_EQ(sim::operation_times().at("get_char").calls, 1u);
    EXPECT_EQ(sim::operation_times().size(), 3u);
    const sim::host_call c = host.log.of("next_position").at(0);
    EXPECT_GT(c.enter_tick, 0u);
    EXPECT_GE(c.leave_tick, c.enter_tick);
}

} // namespace
