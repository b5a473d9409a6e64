// The user's locale string sort over two text runs of explicit length, as -1, 0 or 1 for less,
// equal or greater, and -2 when the platform's comparison fails.
#pragma once

#include <cstdint>

namespace ordalis {

int compare_text_runs(const unsigned char* a, std::int32_t length_a, const unsigned char* b,
                      std::int32_t length_b);

} // namespace ordalis
