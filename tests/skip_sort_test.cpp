// Skip mode inside a sort, through the real module built with skip names: when the list is
// loaded, which characters are probed and in what order, and how many names are ever read.
#include <gtest/gtest.h>

#include <windows.h>

#include <numeric>

#include "probes/platform_calls.h"
#include "shell_model.h"
#include "sort_fixture.h"

namespace {

constexpr char16_t plain = 1, bullet = 7, hidden = 9;

class SkipModeSort : public test::SortThroughMenu {
protected:
    void SetUp() override {
        start("Ordalis_skip.xnt"); // skip names Bullet, Numbering and Hidden
        host.world.code_names = {{"Bullet", bullet}, {"Hidden", hidden}};
    }
};

// The list is loaded inside the bracket, before the selection is read; each comparison measures
// its first line, then its second, both afresh, one character at a time.
TEST_F(SkipModeSort, TheCallsOfOneRunInOrder) {
    sim::text_box& box = session.open("q\rb\r*a\r", plain);
    box.text.set_codes(4, 5, bullet);
    session.select(2, 7);
    choose();
    EXPECT_EQ(box.text.text(), "q\r*a\rb\r");
    const std::string context = std::to_string(host.world.code_context);
    // @1 the box, @2 and @3 the line table, @4 the view record, @5 the text
    // clang-format off
    const std::vector<std::string> expected = {
        "get_current_box(@1) -> 0",
        "get_number_format(0) -> 0",
        "allocate_block(120004) -> @2",
        "allocate_block(120004) -> @3",
        "get_document_view(@4) -> 0",
        "set_current_view(@4) -> 0",
        "xgc_op1() -> 0",
        "get_scroll_position(0, 0) -> 0",
        "update_view(0, 0, 640, 35) -> 0",
        "xcr_op1(-1) -> 0",
        "get_code_context(" + context + ") -> 0",
        "lookup_code(1, " + context + ", \"Bullet\") -> 1",
        "lookup_code(1, " + context + ", \"Numbering\") -> 0",
        "lookup_code(1, " + context + ", \"Hidden\") -> 1",
        "get_text_selection(2, 7, 7) -> 0",
        "prev_position(2) -> 1",
        "get_char(1) -> 13",
        "next_position(1) -> 2",
        "prev_position(7) -> 6",
        "get_char(6) -> 13",
        "next_position(6) -> 7",
        "allocate_buffer(6) -> @5",
        "copy_text(2, 5, @5, 1) -> 0",
        // line a, "b": its first character is not listed
        "set_text_selection(2, 3, 0) -> 0",
        "get_selection_code(1, 0, 0) -> 1",
        // line b, "*a": a bullet, then a character that is not listed
        "set_text_selection(4, 5, 0) -> 0",
        "get_selection_code(1, 0, 0) -> 7",
        "set_text_selection(5, 6, 0) -> 0",
        "get_selection_code(1, 0, 0) -> 1",
        "free_block(@5) -> 0",
        "set_text_selection(4, 7, 1) -> 0",
        "xmn_op11(0) -> 0",
        "do_command(203) -> 0",
        "set_text_selection(2, 2, 1) -> 0",
        "do_command(205) -> 0",
        "xtx_op4(1) -> 0",
        "set_text_selection(2, 7, 0) -> 0",
        "get_document_view(@4) -> 0",
        "xgc_op1() -> 0",
        "get_scroll_position(0, 0) -> 0",
        "update_view(0, 0, 640, 480) -> 0",
        "xgc_op1() -> 0",
        "invalidate_region(0, 0, 640, 480) -> 0",
        "xud_op3(0) -> 0",
        "xcr_op1(0) -> 0",
        "free_block(@2) -> 0",
        "free_block(@3) -> 0"};
    // clang-format on
    EXPECT_CALLS(test::calls_as_text(host.log), expected);
}

// A line of the region: its text, break included, and the codes of its leading characters (the
// rest are plain).
struct coded_line {
    std::string text;
    sim::code_string leading;
};

// Lines that start further into the story, behind a line all of whose characters are bullets:
// probes at the lines' offsets instead of their host positions would find bullets everywhere.
TEST_F(SkipModeSort, ProbesAreAtTheLinesHostPositions) {
    const std::string before = std::string(29, '-') + "\r";
    const std::vector<coded_line> lines = {
        {"**d\r", {bullet, bullet}},
        {"c\r", {}},
        {"*b\r", {hidden}},
        {"***a\r", {bullet, hidden, bullet}},
        {"**\r", {bullet, bullet, bullet}}, // skipped whole, break included: it goes first
        {"*e\r", {plain}},                  // not skipped: its star sorts before letters
    };
    std::string text = before;
    for (const coded_line& l : lines)
        text += l.text;
    sim::text_box& box = session.open(text, bullet);
    const auto start = static_cast<std::int32_t>(before.size());
    std::vector<std::int32_t> line_start, skipped;
    for (std::int32_t p = start; const coded_line& l : lines) {
        const auto length = static_cast<std::int32_t>(l.text.size());
        box.text.set_codes(p, p + length, plain);
        for (std::size_t i = 0; i < l.leading.size(); ++i)
            box.text.set_codes(p + static_cast<std::int32_t>(i),
                               p + static_cast<std::int32_t>(i) + 1, l.leading[i]);
        line_start.push_back(p);
        std::int32_t skip = 0;
        while (skip < length &&
               (box.text.code_at(p + skip) == bullet || box.text.code_at(p + skip) == hidden))
            ++skip;
        skipped.push_back(skip);
        p += length;
    }

    // What the command must probe and where the lines must end: Shell's steps over the lines as
    // they read after their skipped characters (here one letter each, or nothing).
    std::vector<std::int32_t> expected_probes;
    auto probe = [&](int line) {
        const auto length =
            static_cast<std::int32_t>(lines[static_cast<std::size_t>(line)].text.size());
        const std::int32_t skip = skipped[static_cast<std::size_t>(line)];
        for (std::int32_t m = 0; m <= std::min(skip, length - 1); ++m)
            expected_probes.push_back(line_start[static_cast<std::size_t>(line)] + m);
    };
    auto rest = [&](int line) {
        const std::string& t = lines[static_cast<std::size_t>(line)].text;
        return t.substr(static_cast<std::size_t>(skipped[static_cast<std::size_t>(line)]));
    };
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    test::shell_model(order, [&](int a, int b) {
        probe(a);
        probe(b);
        return !rest(a).empty() && (rest(b).empty() || rest(a)[0] > rest(b)[0]);
    });
    std::string sorted = before;
    for (int line : order)
        sorted += lines[static_cast<std::size_t>(line)].text;

    session.select(start + 1, box.text.length());
    choose();
    std::vector<std::int32_t> probes;
    for (const sim::host_call& c : host.log.of("set_text_selection"))
        if (c.args[2] == 0 && c.args[1] == c.args[0] + 1 && c.args[0] < box.text.length() - 1)
            probes.push_back(static_cast<std::int32_t>(c.args[0]));
    EXPECT_EQ(probes, expected_probes);
    EXPECT_EQ(box.text.text(), sorted);
    EXPECT_EQ(sorted, before + "**\r*e\r***a\r*b\rc\r**d\r");
}

// Of twelve names with codes, the first ten fill the list: the eleventh string is never loaded.
TEST(SkipNameLimit, TenNamesAreLoadedAndNoMore) {
    sim::simulated_host host;
    sim::session session{host};
    ASSERT_EQ(host.load(test::beside_program("Ordalis_twelve_names.xnt")), "");
    ASSERT_EQ(session.start(), "");
    for (int i = 1; i <= 12; ++i)
        host.world.code_names["Name" + std::string(i < 10 ? "0" : "") + std::to_string(i)] =
            static_cast<char16_t>(0x100 + i);
    session.open("b\ra\r");
    session.select_all();
    sim::platform_recorder platform(static_cast<HMODULE>(host.module_handle()));
    host.log.clear();
    session.choose();
    std::vector<std::int64_t> loads;
    for (const sim::host_call& c : host.log.of("LoadStringA"))
        loads.push_back(c.args[0]);
    std::vector<std::int64_t> first_ten(10);
    std::iota(first_ten.begin(), first_ten.end(), 30001);
    EXPECT_EQ(loads, first_ten);
    EXPECT_EQ(host.log.count("lookup_code"), 10u);
    EXPECT_EQ(session.box().text.text(), "a\rb\r");
    EXPECT_EQ(host.world.module_faults, std::vector<std::string>{});
}

} // namespace
