// Freezing and restoring the document view, checked through the simulator's record and on the
// view's real GDI device context.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>

#include "in_process.h"
#include "sort/view_freeze.h"
#include "test_support.h"

namespace {

using calls = std::vector<std::string>;
using args = std::vector<std::int64_t>;

class ViewFreeze : public test::ModuleInProcess {
protected:
    void SetUp() override {
        ModuleInProcess::SetUp();
        host.world.open_document("text\r");
        view().record()->rectangle = {10, 20, 300, 200};
        view().scroll_h = -5;
        view().scroll_v = 1000;
    }
    // The pointer is not checked, so this needs a current view, which the document opened in SetUp
    // provides.
    sim::document_view& view() { return *host.world.current_view(); }

    // Whether the view's whole area, and the margin below and right of it, can be drawn on.
    bool view_area_drawable() {
        // RectVisible answers true when any part of the rectangle is inside the clipping region,
        // so it cannot prove that the whole area is drawable. The points add the first pixel, the
        // middle and the last pixel; the right and bottom edges are exclusive, hence 299 and 199.
        const RECT area{10, 20, 300, 200};
        return RectVisible(view().device_context(), &area) && view().drawable(10, 20) &&
               view().drawable(299, 199) && view().drawable(150, 100);
    }
    bool margin_drawable() { return view().drawable(320, 220) && view().drawable(5, 5); }
};

TEST_F(ViewFreeze, OtherModesOnlyAskForTheView) {
    for (std::int16_t mode : {0, 3, -1}) {
        // Emptied for each mode, so that the comparison sees the calls of one freeze_view only.
        host.log.clear();
        ordalis::freeze_view(mode);
        EXPECT_CALLS(host.log.operations(), calls{"get_document_view"}) << mode;
    }
    EXPECT_EQ(view().rectangle(), (sim::view_rectangle{10, 20, 300, 200}));
    EXPECT_TRUE(view_area_drawable());
}

TEST_F(ViewFreeze, FreezeClipsTheViewAndShrinksItToAStrip) {
    ordalis::freeze_view(1);
    EXPECT_CALLS(host.log.operations(), (calls{"get_document_view", "set_current_view", "xgc_op1",
                                               "get_scroll_position", "update_view"}));
    EXPECT_EQ(host.log.of("update_view")[0].args, (args{10, 20, 300, 55}));
    EXPECT_EQ(view().rectangle(), (sim::view_rectangle{10, 20, 300, 55}));
    const RECT area{10, 20, 300, 200};
    EXPECT_FALSE(RectVisible(view().device_context(), &area));
    EXPECT_FALSE(view().drawable(150, 100));
    EXPECT_TRUE(margin_drawable());
    // The bottom it saved is the one the unfreeze gives the view back.
    ordalis::freeze_view(2);
    EXPECT_EQ(host.log.of("update_view")[1].args, (args{10, 20, 300, 200}));
}

TEST_F(ViewFreeze, UnfreezeRestoresAndRedrawsTheWholeView) {
    ordalis::freeze_view(1);
    host.log.clear();
    ordalis::freeze_view(2);
    // No scroll_by is expected, because the view still stands at the scroll position that the
    // freeze saved.
    EXPECT_CALLS(host.log.operations(),
                 (calls{"get_document_view", "xgc_op1", "get_scroll_position", "update_view",
                        "xgc_op1", "invalidate_region"}));
    EXPECT_EQ(host.log.of("update_view")[0].args, (args{10, 20, 300, 200}));
    EXPECT_EQ(host.log.of("invalidate_region")[0].args, (args{10, 20, 300, 200}));
    EXPECT_EQ(view().rectangle(), (sim::view_rectangle{10, 20, 300, 200}));
    EXPECT_TRUE(view_area_drawable());
}

// Scrolling during the freeze is undone by the difference, formed in 32 bits.
struct scroll_case {
    const char* name;
    std::int16_t h;
    std::int32_t v;
    // Horizontal amount first, then vertical.
    args expected_scroll; // empty: no scroll_by
};

void PrintTo(const scroll_case& c, std::ostream* os) {
    *os << c.name;
}

class ViewFreezeScroll : public ViewFreeze, public testing::WithParamInterface<scroll_case> {};

// The expected amount is the position at the unfreeze less the saved one, and the host moves back
// by it: from 1250 with 1000 saved the module passes 250, which leads to 1000 again. Horizontally
// -32768 less the saved -5 gives -32763.
TEST_P(ViewFreezeScroll, ScrollsBackToWhereTheViewStood) {
    ordalis::freeze_view(1);
    // Set directly on the simulated view, this stands for scrolling between the two calls and
    // leaves no scroll_by in the log.
    view().scroll_h = GetParam().h;
    view().scroll_v = GetParam().v;
    host.log.clear();
    ordalis::freeze_view(2);
    const auto scrolls = host.log.of("scroll_by");
    if (GetParam().expected_scroll.empty()) {
        EXPECT_TRUE(scrolls.empty());
    } else {
        ASSERT_EQ(scrolls.size(), 1u);
        EXPECT_EQ(scrolls[0].args, GetParam().expected_scroll);
    }
    // Checked for every case, so the one without a scroll_by must also end at the position set in
    // SetUp.
    EXPECT_EQ(view().scroll_h, -5);
    EXPECT_EQ(view().scroll_v, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ViewFreezeScroll,
    testing::Values(scroll_case{"NotScrolled", -5, 1000, {}},
                    scroll_case{"OnlyVertically", -5, 1250, {0, 250}},
                    scroll_case{"PastInt16", 30000, 1000, {30005, 0}},
                    scroll_case{"BothNegative", -32768, -70000, {-32763, -71000}},
                    // 1000 below the saved 1000 is -2^31: it just fits.
                    scroll_case{"VerticalAtTheLimit", -5, INT32_MIN + 1000, {0, INT32_MIN}},
                    // Further apart than 2^31: the difference wraps, and so
                    // does the host's position when it moves by it.
                    scroll_case{
                        "VerticalPastTheLimit", 32767, INT32_MIN, {32772, INT32_MAX - 999}}),
    test::param_name());

// Freezes do not nest: the second saves the strip and the scroll position it finds, and the
// unfreeze restores those.
TEST_F(ViewFreeze, ASecondFreezeSavesTheStrip) {
    ordalis::freeze_view(1);
    view().scroll_h = 3;
    view().scroll_v = 2000;
    ordalis::freeze_view(1);
    // Index 1 is the second freeze, as the log has not been cleared since the first. The top is
    // still 20, so the strip comes out the same, but the bottom saved for the unfreeze is now 55
    // instead of 200.
    EXPECT_EQ(host.log.of("update_view")[1].args, (args{10, 20, 300, 55}));
    view().scroll_h = 7;
    view().scroll_v = 2500;
    host.log.clear();
    ordalis::freeze_view(2);
    // The amounts count from the second freeze's position: 7 - 3 = 4 and 2500 - 2000 = 500.
    EXPECT_EQ(host.log.of("scroll_by")[0].args, (args{4, 500}));
    EXPECT_EQ(host.log.of("update_view")[0].args, (args{10, 20, 300, 55}));
    EXPECT_EQ(host.log.of("invalidate_region")[0].args, (args{10, 20, 300, 55}));
    EXPECT_EQ(view().rectangle(), (sim::view_rectangle{10, 20, 300, 55}));
    EXPECT_EQ(view().scroll_h, 3);
    EXPECT_EQ(view().scroll_v, 2000);
}

// The strip's bottom is the top + 35 in the rectangle's own 16 bits, wrapping as they do.
TEST_F(ViewFreeze, TheStripsBottomWrapsAt16Bits) {
    // 32732 + 35 = 32767 is the last sum that fits. One more gives 32768, which reads as -32768,
    // and 32767 + 35 = 32802 reads as 32802 - 65536 = -32734.
    struct {
        std::int16_t top, bottom, strip_bottom;
    } const cases[] = {{32700, 32760, 32735},
                       {32732, 32767, 32767},
                       {32733, 32767, -32768},
                       {32767, 32767, -32734},
                       {-32768, -32000, -32733}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        view().record()->rectangle = {0, c.top, 100, c.bottom};
        host.log.clear();
        ordalis::freeze_view(1);
        EXPECT_EQ(host.log.of("update_view")[0].args, (args{0, c.top, 100, c.strip_bottom}));
        // Unfreezing inside the loop undoes the clipping before the next case. It also shows that
        // the restored bottom is the saved one, whatever the strip's bottom wrapped to.
        ordalis::freeze_view(2);
        EXPECT_EQ(view().rectangle(), (sim::view_rectangle{0, c.top, 100, c.bottom}));
    }
}

TEST_F(ViewFreeze, RectangleCoordinatesKeepTheirSign) {
    view().record()->rectangle = {-20, -10, 100, 50};
    ordalis::freeze_view(1);
    // The strip's bottom crosses zero, -10 + 35 = 25, and the negative edges must reach the host
    // as negative numbers, not as large unsigned ones.
    EXPECT_EQ(host.log.of("update_view")[0].args, (args{-20, -10, 100, 25}));
    ordalis::freeze_view(2);
    EXPECT_EQ(host.log.of("invalidate_region")[0].args, (args{-20, -10, 100, 50}));
}

TEST_F(ViewFreeze, WithoutARegionTheViewStillBecomesDrawable) {
    ordalis::freeze_view(1);
    // Use up the process's GDI handles so that the next CreateRectRgn fails.
    std::vector<HRGN> hoard;
    // The freeze has to come before this loop, so that only the unfreeze runs without handles. The
    // loop ends when CreateRectRgn answers null.
    while (HRGN r = CreateRectRgn(0, 0, 1, 1))
        hoard.push_back(r);
    host.log.clear();
    ordalis::freeze_view(2);
    // The handles are given back before any check, because a failing ASSERT would leave the test
    // at once and keep them all taken.
    for (HRGN r : hoard)
        DeleteObject(r);
    // A small count would mean that creation failed before the handles could have run out, and the
    // test would prove little.
    ASSERT_GT(hoard.size(), 1000u);
    EXPECT_EQ(host.log.count("invalidate_region"), 0u) << "no null region goes to the host";
    EXPECT_EQ(host.log.of("update_view")[0].args, (args{10, 20, 300, 200}));
    EXPECT_TRUE(view_area_drawable());
}

} // namespace
