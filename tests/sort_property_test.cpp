// A seeded property test of the sort command through the real module: random stories, codes,
// selections and separators. Whatever the input, no character or code is lost, the text outside
// the region stays, the region ends in order and selected, and every run is sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "order/line_compare.h"
#include "sort_fixture.h"
#include "story_checks.h"

namespace {

using test::line;

class SortProperties : public test::SortThroughMenu {};

TEST_F(SortProperties, RandomStoriesComeOutWholeAndInOrder) {
    std::mt19937 random(424242);
    const std::string tame = "abcdefgh  0123456789";              // an order without surprises
    const std::string wild = "aZ\xe4 09.,-'\x0b\x0c\r\r\r\t;5 1"; // anything goes
    const sim::number_format_record formats[] = {{'.', ','}, {',', '.'}, {',', ' '}, {'.', '.'}};

    for (int run = 0; run < 2000; ++run) {
        const bool consistent = run % 2 == 0;
        const std::string& alphabet = consistent ? tame : wild;
        const std::string text =
            test::random_story(random, alphabet, consistent ? "\r" : "\x0b\x0c\r", 12);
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
        // A quarter of the selections run backwards: the host may give either end first.
        if (random() % 4 == 0)
            session.select(to, from);
        else
            session.select(from, to);
        SCOPED_TRACE("run " + std::to_string(run));
        choose();
        if (HasFailure())
            return;

        std::vector<line> new_lines;
        test::check_region(before, from, to, box, new_lines);
        if (HasFailure())
            return;
        ASSERT_LE(moves() + 1, std::max<std::size_t>(new_lines.size(), 1));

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
