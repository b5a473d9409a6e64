// Paragraphs of a story as the host's text has them: each ends with a break (11, 12 or 13), and
// text after the last break is a paragraph of its own.
#pragma once

#include <cstdint>

#include "model/story.h"

namespace sim {

// The most paragraphs that the module's line table takes in one sort: it sorts the first this
// many of a longer selection and leaves the rest in place.
inline constexpr std::int64_t module_sort_limit = 30000;

constexpr bool is_host_break(unsigned char c) {
    return c >= 11 && c <= 13;
}

std::int64_t count_breaks(const story& s, std::int32_t from, std::int32_t to);
std::int64_t count_paragraphs(const story& s, std::int32_t from, std::int32_t to);

// The position just after the n-th break from `from` on, or `to` when from..to holds fewer.
std::int32_t after_breaks(const story& s, std::int32_t from, std::int32_t to, std::int64_t n);

} // namespace sim
