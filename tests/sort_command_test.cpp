// The sort command end to end: the real module sorts the paragraphs of the host's story.
#include <gtest/gtest.h>

#include "sort_fixture.h"

namespace {

using args = std::vector<std::int64_t>;
using test::SortThroughMenu;

// Counted out: the 99 dashes and their break fill 0 to 99, so pear starts at 100, fig at 105, kiwi
// at 109 and after at 114. A selection of 102 to 110 touches three lines and widens to 100 to 114.
// Moving fig (105 to 109) to 100 pushes pear to 104, so kiwi, still at 109, then goes in at 104.
// The positions in the second move hold only once the first has been done.
TEST_F(SortThroughMenu, TheWorkedExample) {
    const std::string before(99, '-');
    sim::text_box& box = sort(before + "\rpear\rfig\rkiwi\rafter", 102, 110);
    EXPECT_EQ(box.text.text(), before + "\rfig\rkiwi\rpear\rafter");
    EXPECT_EQ(selection(), std::make_pair(100, 114));
    EXPECT_CALLS(
        test::calls_of(host.log, {"set_text_selection", "xmn_op11", "do_command"}),
        (std::vector<std::string>{"set_text_selection(105, 109, 1) -> 0", "xmn_op11(0) -> 0",
                                  "do_command(203) -> 0", "set_text_selection(100, 100, 1) -> 0",
                                  "do_command(205) -> 0", "set_text_selection(109, 114, 1) -> 0",
                                  "xmn_op11(0) -> 0", "do_command(203) -> 0",
                                  "set_text_selection(104, 104, 1) -> 0", "do_command(205) -> 0",
                                  // the region selected again
                                  "set_text_selection(100, 114, 0) -> 0"}));
}

// The order is part of what is checked. The view is frozen and the bracket opened before the
// selection is read, and the text buffer is freed before the first edit, since the comparing is
// done by then. The line table has to outlive the edits, which are planned from it, so its blocks
// go back last.
TEST_F(SortThroughMenu, TheCallsOfOneRunInOrder) {
    host.world.number_format.record = sim::number_format_record{',', '.'};
    sort("b\ra\r", 0, 4);
    // The blocks by label: @1 the box, @2 the number format, @3 and @4 the line table (line starts,
    // then order), @5 the view record, @6 the text.
    const std::vector<std::string> expected = {
        "get_current_box(@1) -> 0", "get_number_format(0) -> @2", "release_number_format(@2) -> 0",
        "allocate_block(120004) -> @3", "allocate_block(120004) -> @4",
        "get_document_view(@5) -> 0", "set_current_view(@5) -> 0", "xgc_op1() -> 0",
        "get_scroll_position(0, 0) -> 0", "update_view(0, 0, 640, 35) -> 0", "xcr_op1(-1) -> 0",
        "get_text_selection(0, 4, 4) -> 0", "prev_position(4) -> 3", "get_char(3) -> 13",
        "next_position(3) -> 4", "allocate_buffer(5) -> @6", "copy_text(0, 4, @6, 1) -> 0",
        "free_block(@6) -> 0", "set_text_selection(2, 4, 1) -> 0", "xmn_op11(0) -> 0",
        "do_command(203) -> 0", "set_text_selection(0, 0, 1) -> 0", "do_command(205) -> 0",
        "xtx_op4(1) -> 0", "set_text_selection(0, 4, 0) -> 0", "get_document_view(@5) -> 0",
        "xgc_op1() -> 0", "get_scroll_position(0, 0) -> 0", "update_view(0, 0, 640, 480) -> 0",
        "xgc_op1() -> 0", "invalidate_region(0, 0, 640, 480) -> 0", "xud_op3(0) -> 0",
        "xcr_op1(0) -> 0",
        // the line table's blocks go back in the order they came
        "free_block(@3) -> 0", "free_block(@4) -> 0"};
    EXPECT_CALLS(test::calls_as_text(host.log), expected);
    // The braces matter here: they make a list holding the one value 120004, where parentheses
    // would make 120004 zeros.
    EXPECT_EQ(host.log.of("allocate_block")[0].args, args{120004});
    // The buffer is one larger than the region: 4 characters, 5 asked for.
    EXPECT_EQ(host.log.of("allocate_buffer")[0].args, args{5});
    // This argument is the length of the region, not its end. The two are equal here because the
    // region starts at 0; a region from 3 to 14 passes 11.
    EXPECT_EQ(host.log.of("copy_text")[0].args[1], 4);
    EXPECT_EQ(session.box().text.text(), "a\rb\r");
}

// Stories, selections and what the command makes of them.
struct sort_case {
    const char* name;
    const char* text;
    // The selection as the user made it; it may start or end in the middle of a line.
    std::int32_t from, to;
    const char* sorted;
    // The region selected afterwards: whole lines, widened from the selection. It is the same
    // range before and after the sort, because an appended break is taken out again.
    std::int32_t selected_from, selected_to;
    // Cut and paste pairs, so a line that is already in its place must not be counted.
    std::size_t moves;
};

// Two cases by their numbers. In InsideOneLine, bca fills 3 to 5 with its break at 6, so 4 to 5
// widens to 3 to 7. In EndingOnABreakLeavesTheNextLine the selection ends at 4, just behind a
// break, so the end stays there and the lines c and 0 keep their places though 0 would sort first.
const sort_case sort_cases[] = {
    {"AlreadyInOrder", "a\rb\rc\r", 0, 6, "a\rb\rc\r", 0, 6, 0},
    {"InsideOneLine", "zz\rbca\raa\r", 4, 5, "zz\rbca\raa\r", 3, 7, 0},
    {"EndingOnABreakLeavesTheNextLine", "b\ra\rc\r0\r", 0, 4, "a\rb\rc\r0\r", 0, 4, 1},
    {"StartingJustAfterABreak", "z\rc\rb\ra\r", 2, 5, "z\rb\rc\ra\r", 2, 6, 1},
    {"StartingAtZero", "c\rb\ra\r", 0, 1, "c\rb\ra\r", 0, 2, 0},
    {"ToAStoryEndWithoutABreak", "plum\rapple", 0, 10, "apple\rplum", 0, 10, 1},
    {"ToAStoryEndingWithABreak", "plum\rapple\r", 2, 11, "apple\rplum\r", 0, 11, 1},
    {"TwoBreaksInARow", "b\r\ra\r", 0, 5, "\ra\rb\r", 0, 5, 2},
    {"MixedBreaks",
     "c\x0b"
     "b\x0c"
     "a\r",
     0, 6,
     "a\rb\x0c"
     "c\x0b",
     0, 6, 2},
    {"NumbersByValue", "item 10\ritem 9\ritem 100\r", 0, 24, "item 9\ritem 10\ritem 100\r", 0, 24,
     1},
    {"EmptySelectionAfterABreak", "b\ra\r", 2, 2, "b\ra\r", 2, 2, 0},
    {"CaretInsideALine", "x\rb\ra\r", 3, 3, "x\rb\ra\r", 2, 4, 0},
    {"CaretInTheLastLineWithoutABreak", "b\ra", 3, 3, "b\ra", 2, 3, 0},
};

// Found by the test library through the type's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const sort_case& c, std::ostream* os) {
    *os << c.name;
}

class SortCases : public SortThroughMenu, public testing::WithParamInterface<sort_case> {};

// The text alone would not show a needless edit or a wrongly widened region, so the selection, the
// moves and the appended break are checked as well.
TEST_P(SortCases, SortsTheLinesTheSelectionTouches) {
    const sort_case& c = GetParam();
    sim::text_box& box = sort(c.text, c.from, c.to);
    EXPECT_EQ(box.text.text(), c.sorted);
    EXPECT_EQ(selection(), std::make_pair(c.selected_from, c.selected_to));
    EXPECT_EQ(moves(), c.moves);
    // A break goes in only for a region that runs to the end of a story without one.
    const std::string text = c.text;
    // The breaks are the characters 11 to 13. CaretInTheLastLineWithoutABreak counts too: its
    // single line is not moved, yet the break still goes in and comes out.
    const bool appends = !text.empty() && (text.back() < 11 || text.back() > 13) &&
                         c.selected_to == static_cast<std::int32_t>(text.size());
    EXPECT_EQ(host.log.count("xtx_op6"), appends ? 1u : 0u);
    EXPECT_EQ(host.log.count("delete_text"), appends ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Stories, SortCases, testing::ValuesIn(sort_cases), test::param_name());

// The record of a run but for the selection that the host gave.
std::vector<std::string> calls_after_the_selection(const sim::call_log& log) {
    std::vector<std::string> calls = test::calls_as_text(log);
    // Matching the start of the call leaves set_text_selection in the record, so the probes, moves
    // and final selection are still compared.
    std::erase_if(calls, [](const std::string& c) { return c.starts_with("get_text_selection"); });
    return calls;
}

// The item is enabled whichever end of the selection is the larger; the command then sorts the
// same range in the same way.
TEST_F(SortThroughMenu, ABackwardSelectionSortsAsTheForwardOne) {
    for (const sort_case& c : sort_cases) {
        // An empty selection has no direction to reverse.
        if (c.from == c.to)
            continue;
        SCOPED_TRACE(c.name);
        sort(c.text, c.from, c.to);
        // Must be taken before the second run, because choosing the command clears the log.
        const std::vector<std::string> forward = calls_after_the_selection(host.log);

        sim::text_box& box = session.open(c.text);
        session.select(c.to, c.from);
        EXPECT_TRUE(session.item_enabled());
        choose();
        EXPECT_EQ(box.text.text(), c.sorted);
        EXPECT_EQ(selection(), std::make_pair(c.selected_from, c.selected_to));
        // Blocks appear as labels numbered within a record, so two runs can be compared whatever
        // addresses they were given.
        EXPECT_CALLS(calls_after_the_selection(host.log), forward);
    }
}

// A break goes in at the story end with the caret there, then the region is selected again up to
// the new end; the typing is closed by xtx_op4(1), and once more after all the edits.
TEST_F(SortThroughMenu, TheAppendedBreakIsTypedAtTheCaret) {
    // With the break typed at 13 the region is 3 to 14. Apple and its new break (8 to 14) move to
    // 3, which leaves plum's own break at 13, and that is the one deleted. The break removed is
    // therefore whichever ends the region after the sort, not the one typed.
    sort("zz\rplum\rapple", 4, 12);
    EXPECT_CALLS(
        test::calls_of(host.log,
                       {"set_text_selection", "xtx_op6", "xtx_op4", "delete_text", "copy_text"}),
        (std::vector<std::string>{
            "set_text_selection(13, 13, 1) -> 0", "xtx_op6(13, 13) -> 0", "xtx_op4(1) -> 0",
            "set_text_selection(3, 14, 1) -> 0", "copy_text(3, 11, @1, 1) -> 0",
            // apple moves before plum
            "set_text_selection(8, 14, 1) -> 0", "set_text_selection(3, 3, 1) -> 0",
            "delete_text(13, 14, 1, 1) -> 0", "xtx_op4(1) -> 0",
            "set_text_selection(3, 13, 0) -> 0"}));
    EXPECT_EQ(session.box().text.text(), "zz\rapple\rplum");
}

TEST_F(SortThroughMenu, TheAppendedBreakIsTakenAwayAgain) {
    sort("plum\rapple", 0, 10);
    // The story ends at 10 and the break is character 13, so a mix-up of position and character
    // would show here; in a story of 13 characters it would not.
    EXPECT_EQ(host.log.of("xtx_op6")[0].args, (args{10, 13}));
    EXPECT_EQ(host.log.of("delete_text")[0].args, (args{10, 11, 1, 1}));
    EXPECT_EQ(session.box().text.length(), 10);
}

// The two lines read alike, so only the codes can tell them apart. A stable sort would give 1, 1,
// 1, 1, 2, 2, 1, 1; the expected codes have the styled line first, so changing the sort method
// breaks this test even if the text comes out right.
TEST_F(SortThroughMenu, EqualLinesKeepTheirCodesAndEndAsShellsSortLeavesThem) {
    // 3, 2, 2', 1 where 2' is 2 in another style: the result is 1, 2', 2, 3.
    sim::text_box& box = session.open("3\r2\r2\r1\r", 1);
    box.text.set_codes(4, 6, 2);
    session.select(0, 8);
    choose();
    EXPECT_EQ(box.text.text(), "1\r2\r2\r3\r");
    EXPECT_EQ(box.text.codes(), (sim::code_string{1, 1, 2, 2, 1, 1, 1, 1}));
}

// With the default separators the lines are worth 14 and 1.5, so the second goes first. With a
// decimal comma they are worth 1.4 and 15, and the order turns round.
TEST_F(SortThroughMenu, TheHostsSeparatorsDecide) {
    const std::string text = "1,4\r1.5\r";
    sort(text, 0, 8);
    EXPECT_EQ(session.box().text.text(), "1.5\r1,4\r")
        << "default: comma groups, full stop decimal";

    host.world.number_format.record = sim::number_format_record{',', '.'};
    sort(text, 0, 8);
    EXPECT_EQ(session.box().text.text(), "1,4\r1.5\r") << "decimal comma";
}

// The end is left out, and the loop stops only on meeting it exactly, so the step must divide the
// distance: 30000, 0, -1 gives 30000 down to 1.
std::string numbered_lines(int from, int to, int step) {
    std::string out;
    for (int i = from; i != to; i += step)
        out += std::to_string(i) + "\r";
    return out;
}

// The two lines behind the limit are themselves out of order, so they would change places if they
// were sorted. The first 30000 lines take 168894 characters. With a final break the selection ends
// there; without one it runs to the story's end at 168905, past the lines that were sorted.
TEST_F(SortThroughMenu, OnlyTheFirst30000LinesAreSorted) {
    for (bool final_break : {true, false}) {
        SCOPED_TRACE(final_break ? "story ends with a break" : "story ends without a break");
        const std::string first = numbered_lines(30000, 0, -1);
        std::string rest = "30002\r30001\r";
        if (!final_break)
            rest.pop_back();
        sim::text_box& box =
            sort(first + rest, 0, static_cast<std::int32_t>((first + rest).size()));
        EXPECT_EQ(box.text.text(), numbered_lines(1, 30001, 1) + rest);
        const auto region_end = static_cast<std::int32_t>(first.size());
        EXPECT_EQ(selection(), std::make_pair(0, final_break ? region_end : box.text.length()));
        // Once all lines but one are in place the last is too, so 30000 lines need at most 29999
        // moves.
        EXPECT_LE(moves(), 29999u);
    }
}

struct failing_allocation {
    const char* name;
    std::set<int> requests; // 1 and 2: the line-table blocks; 3: the text buffer
    std::vector<std::string> memory_calls;
};

void PrintTo(const failing_allocation& c, std::ostream* os) {
    *os << c.name;
}

class AllocationFailure : public SortThroughMenu,
                          public testing::WithParamInterface<failing_allocation> {};

TEST_P(AllocationFailure, LeavesEverythingAsItWas) {
    // Requests are counted from 1 over the life of the host, which is new for this test. A second
    // run in the same test would have to add the requests already made.
    host.world.memory.fail_requests = GetParam().requests;
    sim::text_box& box = sort("plum\rapple", 2, 7);
    EXPECT_EQ(box.text.text(), "plum\rapple");
    EXPECT_EQ(host.log.count("copy_text"), 0u);
    EXPECT_EQ(moves(), 0u);
    EXPECT_CALLS(test::calls_of(host.log, {"allocate_block", "allocate_buffer", "free_block"}),
                 GetParam().memory_calls);
    if (GetParam().requests.count(3)) {
        // The buffer failed after the break was appended: it is gone again, the region is
        // selected, and the view and bracket are closed.
        EXPECT_EQ(host.log.count("xtx_op6"), 1u);
        EXPECT_EQ(host.log.count("delete_text"), 1u);
        EXPECT_EQ(selection(), std::make_pair(0, 10));
        // Opened once with -1 and closed once with 0.
        EXPECT_EQ(host.log.count("xcr_op1"), 2u);
        EXPECT_EQ(host.log.count("update_view"), 2u);
    } else {
        // A failed line table stops the command before the selection is read, so it is not even
        // widened to whole lines.
        EXPECT_EQ(selection(), std::make_pair(2, 7));
        EXPECT_EQ(host.log.count("get_document_view"), 0u) << "no freeze";
        EXPECT_EQ(host.log.count("xcr_op1"), 0u);
        EXPECT_EQ(host.log.count("allocate_block"), 2u) << "the second block is asked for anyway";
    }
}

// A failed request gets no label, so in FirstBlock the second block is @1. The buffer of 12 is the
// 10 characters of the story, the appended break and one more.
INSTANTIATE_TEST_SUITE_P(
    Requests, AllocationFailure,
    testing::Values(
        // what was given is given back, and nothing else
        failing_allocation{
            "FirstBlock",
            {1},
            {"allocate_block(120004) -> 0", "allocate_block(120004) -> @1", "free_block(@1) -> 0"}},
        failing_allocation{
            "SecondBlock",
            {2},
            {"allocate_block(120004) -> @1", "allocate_block(120004) -> 0", "free_block(@1) -> 0"}},
        failing_allocation{
            "BothBlocks", {1, 2}, {"allocate_block(120004) -> 0", "allocate_block(120004) -> 0"}},
        // the blocks outlive the view's freeze, freed in the order they came
        failing_allocation{"TextBuffer",
                           {3},
                           {"allocate_block(120004) -> @1", "allocate_block(120004) -> @2",
                            "allocate_buffer(12) -> 0", "free_block(@1) -> 0",
                            "free_block(@2) -> 0"}}),
    test::param_name());

// All three are held at once while the lines are compared: 240008 for the blocks and 5 for a
// region of 4 characters.
TEST_F(SortThroughMenu, MemoryIsTwoBlocksAndTheRegion) {
    sort("b\ra\r", 0, 4);
    EXPECT_EQ(host.world.memory.peak_bytes(), 2 * 120004 + 5);
}

TEST_F(SortThroughMenu, WithoutSkipNamesNothingIsProbed) {
    sort("b\ra\rc\r", 0, 6);
    EXPECT_EQ(host.log.count("get_code_context"), 0u);
    EXPECT_EQ(host.log.count("get_selection_code"), 0u);
}

class SkipModeSort : public SortThroughMenu {
protected:
    // Replaces the base SetUp without calling it, so the host loads this module alone.
    void SetUp() override { start("Ordalis_skip.xnt"); }
};

// Without the skipping, ab would stay before ba and the story would not change, so the swap itself
// shows that the bullets were left out.
TEST_F(SkipModeSort, LeadingCharactersWithListedCodesAreLeftOut) {
    constexpr char16_t plain = 1, bullet = 7;
    host.world.code_names = {{"Bullet", bullet}, {"Hidden", 8}};
    // "ab" with a bulleted a compares as "b"; "ba" with a bulleted b as "a".
    sim::text_box& box = session.open("ab\rba\r", plain);
    box.text.set_codes(0, 1, bullet);
    box.text.set_codes(3, 4, bullet);
    session.select(0, 6);
    choose();
    EXPECT_EQ(box.text.text(), "ba\rab\r");
    EXPECT_EQ(host.log.count("get_code_context"), 1u);
    // One lookup for each of the three names in the module, made once for the run and not for each
    // line; Numbering is asked for although the host has no code for it.
    EXPECT_EQ(host.log.count("lookup_code"), 3u);
    EXPECT_GT(host.log.count("get_selection_code"), 0u);
    EXPECT_EQ(selection(), std::make_pair(0, 6));
}

// By character order the 5 would come first. No code names are set here, so nothing is left out of
// either line and the order comes from the comparison itself.
TEST_F(SkipModeSort, ALineStartingWithADigitGoesAfterText) {
    sort("5 apples\rapples\r", 0, 16);
    EXPECT_EQ(session.box().text.text(), "apples\r5 apples\r");
}

} // namespace
