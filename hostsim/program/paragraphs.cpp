/*
 * Finds paragraph boundaries by scanning a story's text piece by piece for break characters, so
 * that line numbers can be turned into positions and ranges counted without copying the text.
 */
#include "paragraphs.h"

#include <algorithm>

namespace sim {

std::int64_t count_breaks(const story& s, std::int32_t from, std::int32_t to) {
    std::int64_t n = 0;
    s.for_each_piece(from, to, [&](std::string_view text, std::u16string_view) {
        n += std::count_if(text.begin(), text.end(),
                           [](char c) { return is_host_break(static_cast<unsigned char>(c)); });
    });
    return n;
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
        // Comparing the distance keeps at + step from overflowing near the top of the 32-bit
        // range.
        const std::int32_t until = to - at > step ? at + step : to;
        s.for_each_piece(at, until, [&](std::string_view text, std::u16string_view) {
            for (const char c : text) {
                // This return leaves only the current piece; later pieces come back here at once,
                // so `at` stays just after the n-th break.
                if (n == 0)
                    return;
                ++at;
                if (is_host_break(static_cast<unsigned char>(c)))
                    --n;
            }
        });
    }
    return n > 0 ? to : at;
}

} // namespace sim
