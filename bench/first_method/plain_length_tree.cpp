// The sort's first moves behind the line length tree's face: the table keeps its line starts, and
// every move shifts each entry below the moved line's end by the line's length, one pass over the
// whole table, which keeps the start and end of every line not yet placed true.
#include "order/line_table.h"
#include "plain_method.h"

namespace ordalis {

namespace {

// The length of the lines placed so far in the one sort that runs at a time: the place where the
// next line goes, from the region start.
std::int32_t placed;

} // namespace

line_length_tree::line_length_tree(line_table& t) : entry_(t.line_starts), lines_(t.lines) {
    placed = 0;
}

std::int32_t line_length_tree::lengths_before(std::int32_t line) const {
    return entry_[line] - placed;
}

std::int32_t line_length_tree::length_of(std::int32_t line) const {
    return entry_[line + 1] - entry_[line];
}

// A line already in its place is not moved, and nothing shifts.
void line_length_tree::remove(std::int32_t line, std::int32_t length) {
    const std::int32_t start = entry_[line];
    if (start != placed)
        plain::shift_line_starts(entry_, lines_, start + length, length);
    placed += length;
}

} // namespace ordalis
