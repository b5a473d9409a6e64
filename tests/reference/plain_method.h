// The sort's first method, kept as the reference that the module's answers and host calls are
// checked against and its speed is measured beside: the lines ordered with compare_lines, which
// asks the locale for every pair of text runs, and after every move one pass over the whole line
// table that shifts each entry below the moved line's end.
#pragma once

#include <cstdint>
#include <vector>

#include "order/line_compare.h"
#include "order/line_table.h"

namespace plain {

inline void shift_line_starts(std::int32_t* starts, std::int32_t count, std::int32_t below,
                              std::int32_t shift) {
    for (std::int32_t h = 0; h < count; ++h)
        starts[h] += starts[h] < below ? shift : 0;
}

// Every entry below the moved line's end takes the shift, which keeps the start and end of every
// line not yet placed true; the last entry, the region's end, never lies below it.
template <typename Move>
std::int32_t place_lines(ordalis::line_table& t, std::int32_t region_start, Move move) {
    std::int32_t moves = 0;
    std::int32_t p = region_start;
    for (std::int32_t k = 0; k < t.lines; ++k) {
        const std::int32_t line = t.line_order[k];
        const std::int32_t s = t.line_starts[line], e = t.line_starts[line + 1];
        if (region_start + s != p) {
            shift_line_starts(t.line_starts, t.lines, e, e - s);
            move(region_start + s, region_start + e, p);
            ++moves;
        }
        p += e - s;
    }
    return moves;
}

struct move {
    std::int32_t from, to, at;
    bool operator==(const move&) const = default;
};

// The moves that put the lines of `t` in its order, region start 0, as the first method makes
// them. Uses t.line_starts as it goes.
inline std::vector<move> moves_of(ordalis::line_table& t) {
    std::vector<move> out;
    plain::place_lines(t, 0, [&](std::int32_t from, std::int32_t to, std::int32_t at) {
        out.push_back({from, to, at});
    });
    return out;
}

} // namespace plain
