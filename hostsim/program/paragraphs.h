// Paragraphs of a story as the host's text has them: each ends with a break (11, 12 or 13), and
// text after the last break is a paragraph of its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/story.h"

namespace sim {

// The most paragraphs that the module's line table takes in one sort: it sorts the first this
// many of a longer selection and leaves the rest in place.
inline constexpr std::int64_t module_sort_limit = 30000;

constexpr bool is_host_break(unsigned char c) {
    return c >= 11 && c <= 13;
}

// Whether one of the four bytes at p is below 14, as every break of a story and every line ending
// of a file is. In w - 14 the first byte below 14 sets its top bit (a borrow from it may set later
// ones too), and ~w keeps only bytes below 128: the result is non-zero just when some byte is
// below 14.
inline bool may_hold_a_break(const char* p) {
    std::uint32_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return ((w - 0x0E0E0E0Eu) & ~w & 0x80808080u) != 0;
}

std::int64_t count_breaks(const story& s, std::int32_t from, std::int32_t to);
std::int64_t count_paragraphs(const story& s, std::int32_t from, std::int32_t to);

// The position just after the n-th break from `from` on, or `to` when from..to holds fewer.
std::int32_t after_breaks(const story& s, std::int32_t from, std::int32_t to, std::int64_t n);

} // namespace sim
