#include "sort/sort_command.h"

#include <utility>

#include "host/host_services.h"
#include "host/module_state.h"
#include "host/wrapping.h"
#include "order/line_keys.h"
#include "order/line_table.h"
#include "sort/skip_codes.h"
#include "sort/view_freeze.h"

namespace ordalis {

namespace {

struct separators {
    unsigned char decimal = '.';
    unsigned char thousands = ',';
};

separators read_separators() {
    separators s;
    if (const number_format_handle format = host::get_number_format(0)) {
        s.decimal = static_cast<unsigned char>((*format)->decimal_separator);
        s.thousands = static_cast<unsigned char>((*format)->thousands_separator);
        host::release_number_format(format);
    }
    return s;
}

unsigned char char_at(story_handle story, std::int32_t position) {
    return static_cast<unsigned char>(host::get_char(story, position));
}

// The region of the story that the command sorts, from a line start to a line end.
struct region {
    story_handle story = nullptr;
    std::int32_t start = 0, end = 0, length = 0;
    bool break_appended = false;
};

// Widens the box's selection to whole lines. The character at the selection's own first position
// is not examined; the last selected character is.
region widen_selection(box_handle box) {
    region r;
    host::get_text_selection(box, &r.story, &r.start, &r.end, &r.length);
    // The menu offers the command for a selection whose ends come in either order: both give the
    // same range.
    if (r.start > r.end)
        std::swap(r.start, r.end);
    while (r.start > 0) {
        r.start = host::prev_position(r.story, r.start);
        if (is_paragraph_break(char_at(r.story, r.start))) {
            r.start = host::next_position(r.story, r.start);
            break;
        }
    }
    r.end = host::prev_position(r.story, r.end);
    unsigned char c = 0;
    do {
        c = char_at(r.story, r.end);
        r.end = host::next_position(r.story, r.end);
    } while (!is_paragraph_break(c) && r.end < r.length);

    // The story's last paragraph has no break of its own: give it one for the sort, so that it
    // forms a line, and take it away afterwards.
    if (!is_paragraph_break(c)) {
        r.break_appended = true;
        host::set_text_selection(r.length, r.length, 1);
        host::xtx_op6(r.length, appended_break);
        host::xtx_op4(1);
        r.length = wrapping_add(r.length, 1);
        r.end = r.length;
        host::set_text_selection(r.start, r.end, 1);
    }
    return r;
}

struct skip_list {
    std::uint16_t codes[skip_code_capacity] = {};
    std::int16_t count = 0;
};

// Orders the lines, each compared less its skipped prefix, which the host is asked for before
// every comparison: first line a's, then line b's.
void order_lines(line_table& t, const unsigned char* text, const region& r, const skip_list& skip,
                 separators s) {
    line_keys keys(text, t, s.thousands, s.decimal, skip_mode != 0);
    auto skipped = [&](std::int32_t line) {
        return skip.count > 0
                   ? count_skipped_prefix(r.story, wrapping_add(r.start, t.line_starts[line]),
                                          t.length_of(line), skip.codes, skip.count)
                   : 0;
    };
    shell_sort(t.line_order, t.lines, [&](std::int32_t a, std::int32_t b) {
        const std::int32_t skip_a = skipped(a);
        const std::int32_t skip_b = skipped(b);
        return keys.belongs_after(a, skip_a, b, skip_b);
    });
}

// Cuts the line at from..to and pastes it at `at`, through the host's own commands.
void move_line(std::int32_t from, std::int32_t to, std::int32_t at) {
    host::set_text_selection(from, to, 1);
    host::xmn_op11(0);
    host::do_command(command_cut);
    host::set_text_selection(at, at, 1);
    host::do_command(command_paste);
}

} // namespace

void sort_paragraphs(box_handle box) {
    const separators s = read_separators();

    line_table table{static_cast<std::int32_t*>(host::allocate_block(line_table_bytes)),
                     static_cast<std::int32_t*>(host::allocate_block(line_table_bytes))};
    if (!table.line_starts || !table.line_order) {
        if (table.line_starts)
            host::free_block(table.line_starts);
        if (table.line_order)
            host::free_block(table.line_order);
        return;
    }

    freeze_view(freeze_mode);
    host::xcr_op1(-1);
    skip_list skip;
    if (skip_mode)
        skip.count = load_skip_codes(skip.codes, skip_code_capacity);

    region r = widen_selection(box);
    const std::int32_t region_length = wrapping_sub(r.end, r.start);
    // Without a buffer nothing can be sorted; the command still ends as it always does, with any
    // appended break removed, the region selected and the view and bracket closed.
    if (auto* text =
            static_cast<unsigned char*>(host::allocate_buffer(wrapping_add(region_length, 1)))) {
        host::copy_text(r.story, r.start, region_length, reinterpret_cast<char*>(text), 1);
        table.build(text, region_length);
        r.end = wrapping_add(r.start, table.line_starts[table.lines]);
        order_lines(table, text, r, skip, s);
        host::free_block(text);
        place_lines(table, r.start, move_line);
    }

    if (r.break_appended) {
        const std::int32_t last = host::prev_position(r.story, r.length);
        r.end = last;
        host::delete_text(r.story, last, r.length, 1, 1);
    }

    host::xtx_op4(1);
    host::set_text_selection(r.start, r.end, 0);
    freeze_view(unfreeze_mode);
    host::xud_op3(0);
    host::xcr_op1(0);
    host::free_block(table.line_starts);
    host::free_block(table.line_order);
}

} // namespace ordalis
