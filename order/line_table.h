// The sort's bookkeeping, apart from the host: the lines of the region's copy, their order, and
// the moves that put them in that order while the table keeps track of where each line is.
#pragma once

#include <cstdint>

namespace ordalis {

// At most 30000 lines take part in one sort, plus the entry after the last.
inline constexpr std::int32_t line_table_entries = 30001;
inline constexpr std::int32_t line_table_bytes = line_table_entries * 4;
static_assert(line_table_bytes == 120004);

constexpr bool is_paragraph_break(unsigned char c) {
    return c >= 11 && c <= 13;
}

// line_starts[i] is the offset from the region start of line i's first character; the entry after
// the last line's is the offset just past it. line_order[k] is the line that belongs at place k.
// Both arrays hold line_table_entries entries.
struct line_table {
    std::int32_t* line_starts = nullptr;
    std::int32_t* line_order = nullptr;
    std::int32_t lines = 0;

    // Splits the text after every paragraph break, up to the table's capacity; text after the
    // last break recorded belongs to no line.
    void build(const unsigned char* text, std::int32_t length);
    std::int32_t length_of(std::int32_t line) const {
        return line_starts[line + 1] - line_starts[line];
    }
};

// One pass of Shell's sort of order[0..n) with the gap `gap`: each entry goes back by gaps while
// belongs_after(the one before, it) holds. The entries may be line numbers or records that carry
// one; the procedure is the same.
template <typename Entry, typename BelongsAfter>
void shell_pass(Entry* order, std::int32_t n, std::int32_t gap, BelongsAfter belongs_after) {
    for (std::int32_t j = 0; j <= n - 1 - gap; ++j) {
        for (std::int32_t k = j; k >= 0; k -= gap) {
            if (!belongs_after(order[k], order[k + gap]))
                break;
            const Entry swapped = order[k];
            order[k] = order[k + gap];
            order[k + gap] = swapped;
        }
    }
}

// Shell's sort with Shell's gaps (n/2, n/4, ..., 1) of order[0..n). Two entries are exchanged only
// when belongs_after(first, second) holds; equal lines end in the order this exact procedure
// gives. end_pass() is called after each gap's pass.
template <typename BelongsAfter, typename EndPass>
void shell_sort(std::int32_t* order, std::int32_t n, BelongsAfter belongs_after, EndPass end_pass) {
    for (std::int32_t gap = n / 2; gap > 0; gap /= 2) {
        shell_pass(order, n, gap, belongs_after);
        end_pass();
    }
}

template <typename BelongsAfter>
void shell_sort(std::int32_t* order, std::int32_t n, BelongsAfter belongs_after) {
    shell_sort(order, n, belongs_after, [] {});
}

// The lengths of a table's lines as a Fenwick tree over line_starts[1..lines]: entry i holds the
// total length of lines i - lowbit(i) to i - 1, where lowbit(i) is i's lowest set bit.
class line_length_tree {
public:
    explicit line_length_tree(line_table& t);
    // The total length of the lines before `line` still in the tree.
    std::int32_t lengths_before(std::int32_t line) const;
    // The length of a line still in the tree.
    std::int32_t length_of(std::int32_t line) const;
    void remove(std::int32_t line, std::int32_t length);

private:
    std::int32_t* entry_;
    std::int32_t lines_;
};

// Puts the lines in line_order's order, at most one move per line not yet in its place:
// move(from, to, at) must cut the text from..to and paste it at `at` (at <= from), positions
// being the region start plus offsets. That moves everything between forward by to - from and
// leaves everything from `to` on where it was. So the lines not yet placed keep their first
// relative order behind the placed ones, and such a line starts where the next place is plus the
// lengths of the unplaced lines before it: a Fenwick tree of the unplaced lines' lengths answers
// that in O(log n) a move. The tree is built in line_starts itself, which the moves leave unfit
// for any other use. Returns the number of moves.
template <typename Move>
std::int32_t place_lines(line_table& t, std::int32_t region_start, Move move) {
    line_length_tree unplaced(t);
    std::int32_t moves = 0;
    std::int32_t p = region_start;
    for (std::int32_t k = 0; k < t.lines; ++k) {
        const std::int32_t line = t.line_order[k];
        const std::int32_t before = unplaced.lengths_before(line);
        const std::int32_t length = unplaced.length_of(line);
        if (before != 0) {
            move(p + before, p + before + length, p);
            ++moves;
        }
        unplaced.remove(line, length);
        p += length;
    }
    return moves;
}

} // namespace ordalis
