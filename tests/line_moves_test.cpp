// The moves that put the lines in their sorted order, against the first method's, which brought
// the whole line table up to date after every move: the same cut and paste positions in every
// order, for tables of every size up to the largest.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "order/line_table.h"
#include "plain_method.h"

namespace {

// Lines of the given lengths, in the given order; every move, as the given method makes it.
struct lines_to_place {
    // The two vectors run in parallel, one entry for each line; moves() copies them into fresh
    // tables, so both methods start from the same state.
    std::vector<std::int32_t> lengths, order;
    std::int32_t region_start;

    // The tables are built anew on each call, because a method may change them while it works; its
    // changes never reach the other method's run. What comes back is the list of moves in the
    // order they were made, so a different sequence fails the comparison too.
    template <typename Method>
    std::vector<plain::move> moves(Method place) const {
        // Entries past the lines in use stay at -1.
        std::vector<std::int32_t> starts(ordalis::line_table_entries, -1);
        std::vector<std::int32_t> to(ordalis::line_table_entries, -1);
        starts[0] = 0;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            // One more start than there are lines: the last is the end of the text. Lengths 3, 1,
            // 4 give the starts 0, 3, 4, 8.
            starts[i + 1] = starts[i] + lengths[i];
            to[i] = order[i];
        }
        // The table holds pointers into the two vectors, which must outlive the call of place.
        ordalis::line_table t{starts.data(), to.data(), static_cast<std::int32_t>(lengths.size())};
        std::vector<plain::move> out;
        place(t, region_start, [&](std::int32_t from, std::int32_t end, std::int32_t at) {
            out.push_back({from, end, at});
        });
        return out;
    }
};

// A generic lambda, because the callback that moves() hands over has a closure type that cannot be
// named here.
const auto now = [](ordalis::line_table& t, std::int32_t start, auto move) {
    return ordalis::place_lines(t, start, move);
};
const auto first_method = [](ordalis::line_table& t, std::int32_t start, auto move) {
    return plain::place_lines(t, start, move);
};

// arrange receives the order 0, 1, 2, ... and rearranges it in place; a shape must leave it a
// permutation.
struct order_shape {
    const char* name;
    void (*arrange)(std::vector<std::int32_t>& order, std::mt19937& random);
};

const order_shape shapes[] = {
    {"identity", [](std::vector<std::int32_t>&, std::mt19937&) {}},
    {"reversed",
     [](std::vector<std::int32_t>& o, std::mt19937&) { std::reverse(o.begin(), o.end()); }},
    {"random",
     [](std::vector<std::int32_t>& o, std::mt19937& r) { std::shuffle(o.begin(), o.end(), r); }},
    {"last first",
     [](std::vector<std::int32_t>& o, std::mt19937&) {
         // The test for empty keeps end() - 1 inside the vector. 0 1 2 3 becomes 3 0 1 2.
         std::rotate(o.begin(), o.end() - (o.empty() ? 0 : 1), o.end());
     }},
    {"first last",
     [](std::vector<std::int32_t>& o, std::mt19937&) {
         // The opposite rotation: 0 1 2 3 becomes 1 2 3 0.
         std::rotate(o.begin(), o.begin() + (o.empty() ? 0 : 1), o.end());
     }},
    {"pairs swapped",
     [](std::vector<std::int32_t>& o, std::mt19937&) {
         // Written as i + 1 < size, since size - 1 would wrap round at zero lines. With an odd
         // count the last line stays: 0 1 2 3 4 becomes 1 0 3 2 4.
         for (std::size_t i = 0; i + 1 < o.size(); i += 2)
             std::swap(o[i], o[i + 1]);
     }},
};

TEST(LineMoves, TheSamePositionsAsThePassOverTheWholeTable) {
    std::mt19937 random(1207);
    for (const order_shape& shape : shapes) {
        for (std::int32_t n : {0, 1, 2, 3, 5, 8, 16, 17, 31, 64, 100, 255, 256, 257, 1000}) {
            SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(n) + " lines");
            std::vector<std::int32_t> lengths(static_cast<std::size_t>(n));
            // No line is empty: about three in four are 1 to 40 long, the others 1 to 3.
            for (std::int32_t& l : lengths)
                l = 1 + static_cast<std::int32_t>(random() % (random() % 4 ? 40 : 3));
            std::vector<std::int32_t> order(static_cast<std::size_t>(n));
            std::iota(order.begin(), order.end(), 0);
            shape.arrange(order, random);
            const lines_to_place lines{lengths, order, static_cast<std::int32_t>(random() % 1000)};
            ASSERT_EQ(lines.moves(now), lines.moves(first_method));
        }
    }
}

TEST(LineMoves, AFullTable) {
    std::mt19937 random(30000);
    // One less than the entries, since the starts need a closing entry after the last line.
    const std::int32_t n = ordalis::line_table_entries - 1;
    std::vector<std::int32_t> lengths(static_cast<std::size_t>(n));
    for (std::int32_t& l : lengths)
        l = 1 + static_cast<std::int32_t>(random() % 60);
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    const lines_to_place lines{lengths, order, 7};
    const std::vector<plain::move> made = lines.moves(now);
    EXPECT_EQ(made, lines.moves(first_method));
    // Once all lines but one are in place the remaining one is too, so n - 1 moves must be enough.
    EXPECT_LE(made.size(), static_cast<std::size_t>(n - 1));
}

} // namespace
