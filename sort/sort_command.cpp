#include "sort/sort_command.h"

#include "host/host_services.h"
#include "menu/menu_state.h"
#include "sort/line_compare.h"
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
        ++r.length;
        r.end = r.length;
        host::set_text_selection(r.start, r.end, 1);
    }
    return r;
}

// line_starts[i] is the offset from the region start of line i's first character; the entry after
// the last line's is the offset just past it. line_order[k] is the line that belongs at place k.
struct line_table {
    std::int32_t* line_starts;
    std::int32_t* line_order;
    std::int32_t lines = 0;

    void build(const unsigned char* text, std::int32_t length) {
        line_starts[0] = 0;
        line_order[0] = 0;
        std::int32_t entry_count = 1;
        for (std::int32_t m = 0; m < length && entry_count < line_table_entries; ++m) {
            if (is_paragraph_break(text[m])) {
                line_order[entry_count] = entry_count;
                line_starts[entry_count] = m + 1;
                ++entry_count;
            }
        }
        lines = entry_count - 1;
    }
    std::int32_t length_of(std::int32_t line) const {
        return line_starts[line + 1] - line_starts[line];
    }
};

struct skip_list {
    std::uint16_t codes[skip_code_capacity];
    std::int16_t count = 0;
};

// Whether line a belongs after line b, each shortened by its skipped prefix.
bool belongs_after(const line_table& t, std::int32_t a, std::int32_t b, const unsigned char* text,
                   const region& r, const skip_list& skip, separators s) {
    std::int32_t from_a = t.line_starts[a], length_a = t.length_of(a);
    std::int32_t from_b = t.line_starts[b], length_b = t.length_of(b);
    if (skip.count > 0) {
        const std::int32_t skip_a =
            count_skipped_prefix(r.story, r.start + from_a, length_a, skip.codes, skip.count);
        const std::int32_t skip_b =
            count_skipped_prefix(r.story, r.start + from_b, length_b, skip.codes, skip.count);
        from_a += skip_a;
        length_a -= skip_a;
        from_b += skip_b;
        length_b -= skip_b;
    }
    return compare_lines(text + from_a, length_a, text + from_b, length_b, s.thousands, s.decimal);
}

// Shell's sort with Shell's gaps (n/2, n/4, ..., 1). Lines are exchanged only when the first sorts
// strictly after the second; equal lines end in the order this exact procedure gives.
void order_lines(line_table& t, const unsigned char* text, const region& r, const skip_list& skip,
                 separators s) {
    std::int32_t* order = t.line_order;
    for (std::int32_t gap = t.lines / 2; gap > 0; gap /= 2) {
        for (std::int32_t j = 0; j <= t.lines - 1 - gap; ++j) {
            for (std::int32_t k = j; k >= 0; k -= gap) {
                if (!belongs_after(t, order[k], order[k + gap], text, r, skip, s))
                    break;
                const std::int32_t swapped = order[k];
                order[k] = order[k + gap];
                order[k + gap] = swapped;
            }
        }
    }
}

// Moves the lines into sorted order, one cut and paste per line not yet in its place. Cutting
// the line at start + s .. start + e and pasting it at p <= start + s moves everything between
// forward by e - s and leaves everything from start + e where it was; every entry below e takes
// the same shift, which keeps the start and end of every unplaced line true.
void move_lines(line_table& t, const region& r) {
    std::int32_t p = r.start;
    for (std::int32_t k = 0; k < t.lines; ++k) {
        const std::int32_t line = t.line_order[k];
        const std::int32_t s = t.line_starts[line], e = t.line_starts[line + 1];
        if (r.start + s != p) {
            const std::int32_t shift = e - s;
            std::int32_t* starts = t.line_starts;
            // The last entry, the region's end, never lies below e.
            for (std::int32_t h = 0; h < t.lines; ++h)
                starts[h] += starts[h] < e ? shift : 0;
            host::set_text_selection(r.start + s, r.start + e, 1);
            host::xmn_op11(0);
            host::do_command(command_cut);
            host::set_text_selection(p, p, 1);
            host::do_command(command_paste);
        }
        p += e - s;
    }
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
    const std::int32_t region_length = r.end - r.start;
    // Without a buffer nothing can be sorted; the command still ends as it always does, with any
    // appended break removed, the region selected and the view and bracket closed.
    if (auto* text = static_cast<unsigned char*>(host::allocate_buffer(region_length + 1))) {
        host::copy_text(r.story, r.start, region_length, reinterpret_cast<char*>(text), 1);
        table.build(text, region_length);
        r.end = r.start + table.line_starts[table.lines];
        order_lines(table, text, r, skip, s);
        host::free_block(text);
        move_lines(table, r);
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
