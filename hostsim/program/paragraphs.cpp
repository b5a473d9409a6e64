#include "paragraphs.h"

namespace sim {

namespace {

// The length of the start of `text` that holds its first n breaks, or the whole text when it
// holds fewer; n is then less the breaks found. Four bytes a step where they hold no break.
std::size_t through_breaks(std::string_view text, std::int64_t& n) {
    std::size_t i = 0;
    while (n > 0 && i < text.size()) {
        if (i + 4 <= text.size() && !may_hold_a_break(text.data() + i)) {
            i += 4;
            continue;
        }
        if (is_host_break(static_cast<unsigned char>(text[i])))
            --n;
        ++i;
    }
    return i;
}

} // namespace

std::int64_t count_breaks(const story& s, std::int32_t from, std::int32_t to) {
    constexpr std::int64_t every = INT64_MAX;
    std::int64_t left = every;
    s.for_each_piece(
        from, to, [&](std::string_view text, const piece_codes&) { through_breaks(text, left); });
    return every - left;
}

std::int64_t count_paragraphs(const story& s, std::int32_t from, std::int32_t to) {
    if (from >= to)
        return 0;
    // Text after the last break adds one: "a\rb" has one break and two paragraphs, "a\r" one of
    // each.
    return count_breaks(s, from, to) + (is_host_break(s.char_at(to - 1)) ? 0 : 1);
}

std::int32_t after_breaks(const story& s, std::int32_t from, std::int32_t to, std::int64_t n) {
    // A megabyte at a time, so that finding a break near `from` does not read up to `to`.
    constexpr std::int32_t step = 1 << 20;
    std::int32_t at = from;
    while (n > 0 && at < to) {
        const std::int32_t until = to - at > step ? at + step : to;
        s.for_each_piece(at, until, [&](std::string_view text, const piece_codes&) {
            if (n > 0)
                at += static_cast<std::int32_t>(through_breaks(text, n));
        });
    }
    return n > 0 ? to : at;
}

} // namespace sim
