#include "sort/sort_command.h"

#include <utility>

#include "host/host_services.h"
#include "host/wrapping.h"
#include "order/comparison_rules.h"
#include "order/line_keys.h"
#include "order/line_table.h"
#include "sort/host_block.h"
#include "sort/skip_codes.h"
#include "sort/view_freeze.h"

namespace ordalis {

namespace {

// The rules of this sort: the host's number format, '.' and ',' when the host gives none, and the
// skip mode of the newest language event.
comparison_rules read_rules() {
    comparison_rules rules;
    if (const number_format_handle format = host::get_number_format(0)) {
        rules.decimal_separator = static_cast<unsigned char>((*format)->decimal_separator);
        rules.thousands_separator = static_cast<unsigned char>((*format)->thousands_separator);
        host::release_number_format(format);
    }
    rules.skip_mode = skip_mode();
    return rules;
}

// The line table's two blocks, asked for one after the other and given back in the same order.
struct table_blocks {
    host_block starts{host::allocate_block(line_table_bytes)};
    host_block order{host::allocate_block(line_table_bytes)};

    table_blocks() = default;
    ~table_blocks() {
        starts.reset();
        order.reset();
    }
    table_blocks(const table_blocks&) = delete;
    table_blocks& operator=(const table_blocks&) = delete;

    bool held() const { return starts && order; }
    line_table empty_table() const { return {starts.as<std::int32_t>(), order.as<std::int32_t>()}; }
};

// What the command holds while the lines move: the frozen view, then the host's edit bracket.
// They end in the order they began: the view thawed, then the bracket closed.
class command_hold {
public:
    command_hold() {
        freeze_view(freeze_mode);
        host::xcr_op1(-1);
    }
    ~command_hold() {
        freeze_view(unfreeze_mode);
        host::xud_op3(0);
        host::xcr_op1(0);
    }
    command_hold(const command_hold&) = delete;
    command_hold& operator=(const command_hold&) = delete;
};

unsigned char char_at(story_handle story, std::int32_t position) {
    return static_cast<unsigned char>(host::get_char(story, position));
}

// The region of the story that the command sorts, from a line start to a line end.
struct region {
    story_handle story = nullptr;
    std::int32_t start = 0, end = 0, length = 0;
    bool ends_with_break = true;
    bool break_appended = false;
};

// Widens the box's selection to whole lines. The character at the selection's own first position
// is not examined; the last selected character is. The region ends without a break only at the
// story's end.
region widen_to_lines(box_handle box) {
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
    r.ends_with_break = is_paragraph_break(c);
    return r;
}

// The story's last paragraph has no break of its own: give it one for the sort, so that it forms a
// line, and select the region again with it.
void append_final_break(region& r) {
    r.break_appended = true;
    host::set_text_selection(r.length, r.length, 1);
    host::xtx_op6(r.length, appended_break);
    host::xtx_op4(1);
    r.length = wrapping_add(r.length, 1);
    r.end = r.length;
    host::set_text_selection(r.start, r.end, 1);
}

// Takes the appended break away again; the region then ends where the story does.
void remove_final_break(region& r) {
    const std::int32_t last = host::prev_position(r.story, r.length);
    r.end = last;
    host::delete_text(r.story, last, r.length, 1, 1);
}

struct skip_list {
    std::uint16_t codes[skip_code_capacity] = {};
    std::int16_t count = 0;
};

// Orders the lines, each compared less its skipped prefix, which the host is asked for before
// every comparison: first line a's, then line b's.
void order_lines(line_table& t, const unsigned char* text, const region& r, const skip_list& skip,
                 const comparison_rules& rules) {
    line_keys keys(text, t, rules);
    auto skipped = [&](std::int32_t line) {
        return skip.count > 0
                   ? count_skipped_prefix(r.story, wrapping_add(r.start, t.line_starts[line]),
                                          t.length_of(line), skip.codes, skip.count)
                   : 0;
    };
    keys.sort(t.line_order, skipped);
}

// Cuts the line at from..to and pastes it at `at`, through the host's own commands.
void move_line(std::int32_t from, std::int32_t to, std::int32_t at) {
    host::set_text_selection(from, to, 1);
    host::xmn_op11(0);
    host::do_command(command_cut);
    host::set_text_selection(at, at, 1);
    host::do_command(command_paste);
}

// Sorts the region's lines in the story and returns the region's end: the end of the last line
// the table took. Without a buffer for the text nothing is sorted and the end stays. The table is
// this step's alone: the moves rebuild its line starts in place as a tree of the unplaced lines'
// lengths (place_lines), so the end is read before they start.
std::int32_t sort_region(const region& r, line_table table, const skip_list& skip,
                         const comparison_rules& rules) {
    const std::int32_t region_length = wrapping_sub(r.end, r.start);
    host_block buffer(host::allocate_buffer(wrapping_add(region_length, 1)));
    if (!buffer)
        return r.end;
    auto* text = buffer.as<unsigned char>();
    host::copy_text(r.story, r.start, region_length, reinterpret_cast<char*>(text), 1);
    table.build(text, region_length);
    const std::int32_t end = wrapping_add(r.start, table.line_starts[table.lines]);
    order_lines(table, text, r, skip, rules);
    // The text is given back before the lines move: the moves need only the table.
    buffer.reset();
    place_lines(table, r.start, move_line);
    return end;
}

} // namespace

void sort_paragraphs(box_handle box) {
    const comparison_rules rules = read_rules();
    // Both blocks are asked for even when the first is refused; without both nothing else is
    // done. The blocks outlive the hold, which begins only once they are there.
    const table_blocks blocks;
    if (!blocks.held())
        return;
    const command_hold hold;
    skip_list skip;
    if (rules.skip_mode)
        skip.count = load_skip_codes(skip.codes, skip_code_capacity);

    region r = widen_to_lines(box);
    if (!r.ends_with_break)
        append_final_break(r);
    // Whether or not anything was sorted, the command ends as it always does: any appended break
    // removed and the region selected, then the view and the bracket closed by the hold.
    r.end = sort_region(r, blocks.empty_table(), skip, rules);
    if (r.break_appended)
        remove_final_break(r);
    host::xtx_op4(1);
    host::set_text_selection(r.start, r.end, 0);
}

} // namespace ordalis
