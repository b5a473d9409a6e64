// How a line falls into text runs and numbers, shared by the comparison and the sort keys.
#pragma once

#include <cstdint>

#include "order/comparison_rules.h"

namespace ordalis {

inline constexpr bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// A number as it stands in its line: digits with thousands separators anywhere before the decimal
// separator, then only digits. Its value is compared exactly, digit by digit, whatever its length.
struct number_span {
    std::int32_t first_significant;  // first non-zero integer digit, or integer_end when none
    std::int32_t significant_digits; // integer digits from first_significant on
    std::int32_t integer_end;        // the decimal separator, or end when there is none
    std::int32_t end;                // just after the last character the number takes
};

// Reads a number from `p`, which holds a digit. The decimal separator is tested first, so when
// both separators are the same byte its first occurrence starts the fraction.
inline number_span scan_number(const unsigned char* s, std::int32_t length, std::int32_t p,
                               const comparison_rules& rules) {
    const unsigned char decimal = rules.decimal_separator;
    const unsigned char thousands = rules.thousands_separator;
    number_span n{-1, 0, -1, 0};
    for (; p < length; ++p) {
        const unsigned char c = s[p];
        if (n.integer_end < 0) {
            if (c == decimal) {
                n.integer_end = p;
            } else if (is_digit(c)) {
                if (n.first_significant < 0 && c != '0')
                    n.first_significant = p;
                if (n.first_significant >= 0)
                    ++n.significant_digits;
            } else if (c != thousands) {
                break;
            }
        } else if (!is_digit(c)) {
            break;
        }
    }
    n.end = p;
    if (n.integer_end < 0)
        n.integer_end = p;
    if (n.first_significant < 0)
        n.first_significant = n.integer_end;
    return n;
}

// The end of the text run from p: the next digit, or the line's end.
inline std::int32_t text_run_end(const unsigned char* s, std::int32_t length, std::int32_t p) {
    while (p < length && !is_digit(s[p]))
        ++p;
    return p;
}

} // namespace ordalis
