// What the view freeze does with the platform's drawing objects during a real sort: the order of
// its GDI calls among the host's, the redraw after the unfreeze, and every object given back.
// The module's GDI32 imports are watched by the simulator's platform recorder.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>

#include "probes/platform_calls.h"
#include "sort_fixture.h"

namespace {

class ViewResources : public test::SortThroughMenu {
protected:
    void SetUp() override {
        SortThroughMenu::SetUp();
        session.open("b\ra\r");
        host.world.current_view()->record()->rectangle = {10, 20, 300, 200};
        // The recorder needs the module's handle, so it is made only after the base fixture's
        // SetUp. An ASSERT below then stops the test if the module imports a GDI function that the
        // recorder does not record, since the lists of calls and objects could be incomplete.
        platform.emplace(static_cast<HMODULE>(host.module_handle()));
        ASSERT_EQ(platform->unrecorded_gdi_imports(), std::vector<std::string>{});
    }
    // gtest runs this even after a fatal failure in SetUp; resetting an empty optional does
    // nothing.
    void TearDown() override { platform.reset(); }

    // The view's calls in the record, host and platform alike.
    std::vector<std::string> view_calls() const {
        return test::calls_of(host.log,
                              {"set_current_view", "xgc_op1", "update_view", "invalidate_region",
                               "xud_op3", "CreateRectRgn", "SelectObject", "SelectClipRgn",
                               "DeleteObject", "ExcludeClipRect"});
    }
    // The same calls without what they answered: the platform's answers depend on the kind of
    // device context (a metafile's clipping answers 1, a bitmap's the region's kind).
    std::vector<std::string> view_calls_made() const {
        std::vector<std::string> out = view_calls();
        for (std::string& c : out)
            c.erase(c.rfind(" -> "));
        return out;
    }
    // Whether the first call of `operation` was made on the view's device context.
    bool on_the_view(const char* operation) const {
        const auto dc = static_cast<std::int64_t>(
            reinterpret_cast<std::uintptr_t>(host.world.current_view()->device_context()));
        const std::vector<sim::host_call> made = host.log.of(operation);
        return !made.empty() && made[0].args[0] == dc;
    }

    std::optional<sim::platform_recorder> platform;
};

TEST_F(ViewResources, TheViewIsClippedThenRedrawnWhole) {
    session.select(0, 4);
    choose();
    EXPECT_CALLS(view_calls(), (std::vector<std::string>{
                                   // the freeze; @1 is the view record, @2 its device context
                                   "set_current_view(@1) -> 0",
                                   "xgc_op1() -> 0",
                                   "ExcludeClipRect(@2, 10, 20, 300, 200) -> 3",
                                   "update_view(10, 20, 300, 55) -> 0",
                                   // the unfreeze, once the lines are in place; @3 the region
                                   "xgc_op1() -> 0",
                                   "update_view(10, 20, 300, 200) -> 0",
                                   "xgc_op1() -> 0",
                                   "CreateRectRgn(10, 20, 300, 200) -> @3",
                                   "SelectObject(@2, @3) -> 2",
                                   "invalidate_region(10, 20, 300, 200) -> 0",
                                   "DeleteObject(@3) -> 1",
                                   "xud_op3(0) -> 0",
                               }));
    EXPECT_TRUE(on_the_view("ExcludeClipRect"));
    EXPECT_TRUE(on_the_view("SelectObject"));
    EXPECT_EQ(session.box().text.text(), "a\rb\r");
}

TEST_F(ViewResources, EveryObjectTheModuleMadeIsGivenBack) {
    // Each run freezes and unfreezes once and makes one region, hence three objects created and
    // none alive. The later runs sort lines already in order and still go through the freeze.
    for (int run = 0; run < 3; ++run) {
        session.select(0, 4);
        choose();
    }
    EXPECT_EQ(platform->created_objects().size(), 3u);
    EXPECT_EQ(platform->live_objects().size(), 0u);
    const HDC dc = host.world.current_view()->device_context();
    for (HGDIOBJ made : platform->created_objects()) {
        // GetObjectType answers 0 for a handle that no longer names an object, which checks the
        // deletion with GDI itself and not just in the recorder's list.
        EXPECT_EQ(GetObjectType(made), 0u) << "still a GDI object";
        // Nothing the module made may remain selected in the view's device context, which outlives
        // the sort.
        for (UINT kind : {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL})
            EXPECT_NE(GetCurrentObject(dc, kind), made);
    }
}

// The main job's view records what is drawn instead of drawing it, which needs no display: its
// device context is a metafile's, made only when the record first goes to the module, and the
// module's view calls on it are those on a bitmap's.
TEST_F(ViewResources, ARecordingViewTakesTheSameCalls) {
    session.select(0, 4);
    choose();
    const std::vector<std::string> on_bitmap = view_calls_made();
    EXPECT_EQ(GetObjectType(host.world.current_view()->device_context()),
              static_cast<DWORD>(OBJ_MEMDC));
    host.log.clear();
    host.world.views = sim::view_surface::recording;
    session.open("b\ra\r");
    EXPECT_EQ(static_cast<const sim::view_record_bytes*>(host.world.current_view()->address())
                  ->device_context,
              nullptr)
        << "made before it was needed";
    host.world.current_view()->record()->rectangle = {10, 20, 300, 200};
    session.select(0, 4);
    // A recording has no clipping to look at afterwards, so the command is chosen directly.
    session.choose();
    EXPECT_EQ(host.world.module_faults, std::vector<std::string>{});
    EXPECT_EQ(GetObjectType(host.world.current_view()->device_context()),
              static_cast<DWORD>(OBJ_METADC));
    EXPECT_CALLS(view_calls_made(), on_bitmap);
    EXPECT_TRUE(on_the_view("ExcludeClipRect"));
    EXPECT_TRUE(on_the_view("SelectObject"));
    EXPECT_EQ(session.box().text.text(), "a\rb\r");
}

} // namespace
