// A seeded property test of the sort command through the real module: random stories, codes,
// selections and separators. Whatever the input, no character or code is lost, the text outside
// the region stays, the region ends in order and selected, and every run is sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "sort/line_compare.h"
#include "sort_fixture.h"

namespace {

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

class SortProperties : public test::SortThroughMenu {};

TEST_F(SortProperties, RandomStoriesComeOutWholeAndInOrder) {
    std::mt19937 random(424242);
    const std::string tame = "abcdefgh  0123456789";              // an order without surprises
    const std::string wild = "aZ\xe4 09.,-'\x0b\x0c\r\r\r\t;5 1"; // anything goes
    const sim::number_format_record formats[] = {{'.', ','}, {',', '.'}, {',', ' '}, {'.', '.'}};

    for (int run = 0; run < 2000; ++run) {
        const bool consistent = run % 2 == 0;
        const std::string& alphabet = consistent ? tame : wild;
        std::string text;
        const int lines = 1 + static_cast<int>(random() % 12);
        for (int l = 0; l < lines; ++l) {
            for (std::size_t n = random() % 7; n > 0; --n)
                text += alphabet[random() % alphabet.size()];
            if (l + 1 < lines || random() % 3)
                text += consistent ? '\r' : static_cast<char>(11 + random() % 3);
        }
        if (text.empty())
            text = "x";
        const auto length = static_cast<std::int32_t>(text.size());
        std::int32_t from = static_cast<std::int32_t>(random() % static_cast<unsigned>(length));
        std::int32_t to =
            from + 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(length - from));

        sim::text_box& box = session.open(text);
        for (std::int32_t p = 0; p < length; ++p)
            box.text.set_codes(p, p + 1, static_cast<char16_t>(random() % 4));
        const sim::styled_text before = box.text.range(0, length);
        sim::number_format_record format{'.', ','};
        if (consistent || random() % 4 == 0) {
            host.world.number_format.record.reset();
        } else {
            format = formats[random() % std::size(formats)];
            host.world.number_format.record = format;
        }
        session.select(from, to);
        SCOPED_TRACE("run " + std::to_string(run));
        choose();
        if (HasFailure())
            return;

        const expected_region r = region_of(text, from, to);
        ASSERT_EQ(box.text.length(), length);
        ASSERT_EQ(box.text.range(0, r.start).text,
                  before.text.substr(0, static_cast<std::size_t>(r.start)));
        ASSERT_EQ(box.text.range(r.end, length).text,
                  before.text.substr(static_cast<std::size_t>(r.end)));
        ASSERT_EQ(box.text.range(0, r.start).codes,
                  before.codes.substr(0, static_cast<std::size_t>(r.start)));
        ASSERT_EQ(box.text.range(r.end, length).codes,
                  before.codes.substr(static_cast<std::size_t>(r.end)));
        ASSERT_EQ(selection(), std::make_pair(r.start, r.end));

        // The region holds a permutation of its lines, codes travelling with their characters.
        auto region = [&](const sim::styled_text& whole) {
            sim::styled_text out{whole.text.substr(static_cast<std::size_t>(r.start),
                                                   static_cast<std::size_t>(r.end - r.start)),
                                 whole.codes.substr(static_cast<std::size_t>(r.start),
                                                    static_cast<std::size_t>(r.end - r.start))};
            if (r.appended) {
                out.text += '\r';
                out.codes += char16_t{0};
            }
            return out;
        };
        std::vector<line> old_lines = lines_of(region(before), r.appended);
        std::vector<line> new_lines = lines_of(region(box.text.range(0, length)), r.appended);
        ASSERT_LE(moves() + 1, std::max<std::size_t>(old_lines.size(), 1));
        std::vector<line> sorted_new = new_lines;
        std::sort(old_lines.begin(), old_lines.end());
        std::sort(sorted_new.begin(), sorted_new.end());
        ASSERT_EQ(sorted_new, old_lines);

        if (consistent) {
            for (std::size_t i = 0; i + 1 < new_lines.size(); ++i) {
                const std::string& a = new_lines[i].text;
                const std::string& b = new_lines[i + 1].text;
                ASSERT_FALSE(
                    ordalis::compare_lines(reinterpret_cast<const unsigned char*>(a.data()),
                                           static_cast<std::int32_t>(a.size()),
                                           reinterpret_cast<const unsigned char*>(b.data()),
                                           static_cast<std::int32_t>(b.size()),
                                           static_cast<unsigned char>(format.thousands_separator),
                                           static_cast<unsigned char>(format.decimal_separator)))
                    << "lines " << i << " and " << i + 1 << " out of order";
            }
        }
    }
}

} // namespace
