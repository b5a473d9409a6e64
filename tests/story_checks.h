// Checks of a sort run against the story before it, shared by the property test and the soak.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/story.h"
#include "model/world.h"

namespace test {

bool is_break(char c) {
    return c >= 11 && c <= 13;
}

// The region the command sorts, worked out from the story and selection as a reader of its rules
// would: back to just after the break before the selection (the selection's first character
// itself is not looked at), forward to just after the first break at or after its last character.
struct expected_region {
    std::int32_t start, end; // end as the story stands before the run
    bool appended;
};

expected_region region_of(const std::string& text, std::int32_t from, std::int32_t to) {
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = from;
    while (start > 0) {
        --start;
        if (is_break(text[static_cast<std::size_t>(start)])) {
            ++start;
            break;
        }
    }
    std::int32_t end = std::max(to - 1, 0); // the host has no position before 0
    char c;
    do {
        c = text[static_cast<std::size_t>(end)];
        ++end;
    } while (!is_break(c) && end < length);
    return {start, end, !is_break(c)};
}

struct line {
    std::string text;
    sim::code_string codes;
    bool operator<(const line& o) const {
        return std::tie(text, codes) < std::tie(o.text, o.codes);
    }
    bool operator==(const line& o) const = default;
};

// Splits a region into lines, each with its break. With `any_break`, every break reads as a 13
// with code 0: when the story lacked a final break, its last line is given a new break 13 for the
// sort, and the line that ends up last gives up its own break at the end, whatever it was.
std::vector<line> lines_of(const sim::styled_text& region, bool any_break) {
    std::vector<line> out(1);
    for (std::size_t i = 0; i < region.text.size(); ++i) {
        const bool brk = is_break(region.text[i]);
        out.back().text += any_break && brk ? '\r' : region.text[i];
        out.back().codes += any_break && brk ? 0 : region.codes[i];
        if (is_break(region.text[i]))
            out.emplace_back();
    }
    if (out.back().text.empty())
        out.pop_back();
    return out;
}

// What a run must have done to a story whatever the lines' order: the text and codes outside the
// region are as before, the length is, the region is selected, and it holds a permutation of its
// lines with their codes. Gives the region's lines as they now stand.
inline void check_region(const sim::styled_text& before, std::int32_t from, std::int32_t to,
                         const sim::text_box& box, std::vector<line>& now) {
    const expected_region r = region_of(before.text, from, to);
    const auto length = static_cast<std::int32_t>(before.text.size());
    const sim::styled_text after = box.text.range(0, box.text.length());
    ASSERT_EQ(box.text.length(), length);
    const auto start = static_cast<std::size_t>(r.start), end = static_cast<std::size_t>(r.end);
    ASSERT_EQ(after.text.substr(0, start), before.text.substr(0, start));
    ASSERT_EQ(after.text.substr(end), before.text.substr(end));
    ASSERT_EQ(after.codes.substr(0, start), before.codes.substr(0, start));
    ASSERT_EQ(after.codes.substr(end), before.codes.substr(end));
    ASSERT_EQ(std::make_pair(box.selection_start, box.selection_end),
              std::make_pair(r.start, r.end));

    auto region = [&](const sim::styled_text& whole) {
        sim::styled_text out{whole.text.substr(start, end - start),
                             whole.codes.substr(start, end - start)};
        if (r.appended) {
            out.text += '\r';
            out.codes += char16_t{0};
        }
        return out;
    };
    std::vector<line> old_lines = lines_of(region(before), r.appended);
    now = lines_of(region(after), r.appended);
    std::vector<line> sorted_now = now;
    std::sort(old_lines.begin(), old_lines.end());
    std::sort(sorted_now.begin(), sorted_now.end());
    ASSERT_EQ(sorted_now, old_lines);
}

// A story of up to `max_lines` lines of up to six characters from `alphabet`, ended by breaks
// from `breaks`, the last one perhaps without.
inline std::string random_story(std::mt19937& random, const std::string& alphabet,
                                const std::string& breaks, int max_lines) {
    std::string text;
    const int lines = 1 + static_cast<int>(random() % static_cast<unsigned>(max_lines));
    for (int l = 0; l < lines; ++l) {
        for (std::size_t n = random() % 7; n > 0; --n)
            text += alphabet[random() % alphabet.size()];
        if (l + 1 < lines || random() % 3)
            text += breaks[random() % breaks.size()];
    }
    return text.empty() ? "x" : text;
}

} // namespace test
