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

// Shell's sort with Shell's gaps (n/2, n/4, ..., 1) of order[0..n). Two entries are exchanged only
// when belongs_after(first, second) holds; equal lines end in the order this exact procedure
// gives.
template <typename BelongsAfter>
void shell_sort(std::int32_t* order, std::int32_t n, BelongsAfter belongs_after) {
    for (std::int32_t gap = n / 2; gap > 0; gap /= 2) {
        for (std::int32_t j = 0; j <= n - 1 - gap; ++j) {
            for (std::int32_t k = j; k >= 0; k -= gap) {
                if (!belongs_after(order[k], order[k + gap]))
                    break;
                const std::int32_t swapped = order[k];
                order[k] = order[k + gap];
                order[k + gap] = swapped;
            }
        }
    }
}

// Adds shift to every one of the first count entries that lies below `below`.
void shift_line_starts(std::int32_t* starts, std::int32_t count, std::int32_t below,
                       std::int32_t shift);

// Puts the lines in line_order's order, at most one move per line not yet in its place:
// move(from, to, at) must cut the text from..to and paste it at `at` (at <= from), positions
// being the region start plus offsets. That moves everything between forward by to - from and
// leaves everything from `to` on where it was; every entry below `to` takes the same shift, which
// keeps the start and end of every line not yet placed true. Returns the number of moves.
template <typename Move>
std::int32_t place_lines(line_table& t, std::int32_t region_start, Move move) {
    std::int32_t moves = 0;
    std::int32_t p = region_start;
    for (std::int32_t k = 0; k < t.lines; ++k) {
        const std::int32_t line = t.line_order[k];
        const std::int32_t s = t.line_starts[line], e = t.line_starts[line + 1];
        if (region_start + s != p) {
            // The last entry, the region's end, never lies below e and is left alone.
            shift_line_starts(t.line_starts, t.lines, e, e - s);
            move(region_start + s, region_start + e, p);
            ++moves;
        }
        p += e - s;
    }
    return moves;
}

} // namespace ordalis
