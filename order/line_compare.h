// The order of the sort: runs of digits compare as numbers, everything else with the user's
// locale string sort, and the shorter line goes first when all else is equal.
#pragma once

#include <cstdint>

#include "order/comparison_rules.h"

namespace ordalis {

// True when line A belongs after line B under `rules`. The lines are not terminated; each is
// `length` bytes (0 or more), normally ending with its paragraph break.
bool compare_lines(const unsigned char* line_a, std::int32_t length_a, const unsigned char* line_b,
                   std::int32_t length_b, const comparison_rules& rules);

// The same outside skip mode, with the two separators given alone.
inline bool compare_lines(const unsigned char* line_a, std::int32_t length_a,
                          const unsigned char* line_b, std::int32_t length_b,
                          unsigned char thousands_separator, unsigned char decimal_separator) {
    return compare_lines(line_a, length_a, line_b, length_b,
                         comparison_rules{.thousands_separator = thousands_separator,
                                          .decimal_separator = decimal_separator,
                                          .skip_mode = false});
}

} // namespace ordalis
