// The order of text through the real module: the locale's string sort, in which hyphens and
// apostrophes count as symbols, rather than its word sort, which nearly ignores them.
#include <gtest/gtest.h>

#include "sort_fixture.h"

namespace {

using TextOrder = test::SortThroughMenu;

TEST_F(TextOrder, HyphensAndApostrophesCountAsSymbols) {
    // A word sort puts each word without its hyphen or apostrophe first.
    sim::text_box& box = session.open("coop\rco-op\rresort\rre-sort\rits\rit's\r");
    session.select_all();
    choose();
    EXPECT_EQ(box.text.text(), "co-op\rcoop\rit's\rits\rre-sort\rresort\r");
}

} // namespace
