// What the view freeze does with the platform's drawing objects during a real sort: the order of
// its GDI calls among the host's, the redraw after the unfreeze, and every object given back.
// The module's GDI32 imports are watched by the simulator's platform recorder.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>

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

    // The view's calls in the record, host and platform alike, with the device context and the
    // regions by name.
    std::vector<std::string> view_calls() const {
        const auto dc = static_cast<std::int64_t>(
            reinterpret_cast<std::uintptr_t>(host.world.current_view()->device_context()));
        std::vector<std::int64_t> regions;
        // Handles differ from run to run, so regions are numbered from 1 in order of creation. Any
        // other handle stays a plain number. The search finds the first match, so a handle value
        // that comes back after a deletion keeps its earlier number.
        auto name = [&](std::int64_t h) -> std::string {
            if (h == dc)
                return "view";
            const auto r = std::find(regions.begin(), regions.end(), h);
            return r == regions.end() ? std::to_string(h)
                                      : "region" + std::to_string(r - regions.begin() + 1);
        };
        const std::set<std::string> wanted = {"set_current_view", "xgc_op1", "update_view",
                                              "invalidate_region", "xud_op3"};
        std::vector<std::string> out;
        for (const sim::host_call& c : host.log.calls()) {
            if (c.operation == "CreateRectRgn") {
                // The region must be listed before name() is asked for it, or its raw handle would
                // appear in the text. Cutting at " ->" drops that handle from the recorded result.
                regions.push_back(c.result);
                out.push_back(c.to_string().substr(0, c.to_string().find(" ->")) + " -> " +
                              name(c.result));
            } else if (c.operation == "SelectObject" || c.operation == "SelectClipRgn") {
                out.push_back(c.operation + "(" + name(c.args[0]) + ", " + name(c.args[1]) + ")");
            } else if (c.operation == "DeleteObject") {
                // The result is kept here, so a deletion that fails shows up in the comparison.
                out.push_back("DeleteObject(" + name(c.args[0]) + ") -> " +
                              std::to_string(c.result));
            } else if (c.operation == "ExcludeClipRect") {
                out.push_back("ExcludeClipRect(" + name(c.args[0]) + ", " +
                              std::to_string(c.args[1]) + ", " + std::to_string(c.args[2]) + ", " +
                              std::to_string(c.args[3]) + ", " + std::to_string(c.args[4]) + ")");
            } else if (wanted.count(c.operation)) {
                out.push_back(test::call_text(c));
            }
        }
        return out;
    }

    std::optional<sim::platform_recorder> platform;
};

TEST_F(ViewResources, TheViewIsClippedThenRedrawnWhole) {
    session.select(0, 4);
    choose();
    // The old area is clipped away before the rectangle shrinks to the strip, and the rectangle is
    // whole again before the region is made from it. Selecting a region into a device context uses
    // a copy as the clipping region, so region1 can be deleted while the view stays drawable.
    EXPECT_CALLS(view_calls(), (std::vector<std::string>{
                                   // the freeze
                                   "set_current_view()",
                                   "xgc_op1() -> 0",
                                   "ExcludeClipRect(view, 10, 20, 300, 200)",
                                   "update_view(10, 20, 300, 55) -> 0",
                                   // the unfreeze, once the lines are in place
                                   "xgc_op1() -> 0",
                                   "update_view(10, 20, 300, 200) -> 0",
                                   "xgc_op1() -> 0",
                                   "CreateRectRgn(10, 20, 300, 200) -> region1",
                                   "SelectObject(view, region1)",
                                   "invalidate_region(10, 20, 300, 200) -> 0",
                                   "DeleteObject(region1) -> 1",
                                   "xud_op3(0) -> 0",
                               }));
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

} // namespace
