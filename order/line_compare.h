// The order of the sort: runs of digits compare as numbers, everything else with the user's
// locale string sort, and the shorter line goes first when all else is equal.
#pragma once

#include <cstdint>

namespace ordalis {

// True when line A belongs after line B. The lines are not terminated; each is `length` bytes
// (0 or more), normally ending with its paragraph break. Reads the module flag skip_mode.
bool compare_lines(const unsigned char* line_a, std::int32_t length_a, const unsigned char* line_b,
                   std::int32_t length_b, unsigned char thousands_separator,
                   unsigned char decimal_separator);

} // namespace ordalis
