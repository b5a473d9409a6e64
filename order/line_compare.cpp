#include "order/line_compare.h"

#include "order/line_scan.h"
#include "order/locale_compare.h"

namespace ordalis {

namespace {

// -1, 0 or 1 as number a is less than, equal to or greater than number b.
int compare_numbers(const unsigned char* a, const number_span& x, const unsigned char* b,
                    const number_span& y) {
    if (x.significant_digits != y.significant_digits)
        return x.significant_digits < y.significant_digits ? -1 : 1;
    // Same number of significant integer digits: the first that differs decides. Only
    // thousands separators stand between them.
    for (std::int32_t i = x.first_significant, j = y.first_significant;;) {
        while (i < x.integer_end && !is_digit(a[i]))
            ++i;
        while (j < y.integer_end && !is_digit(b[j]))
            ++j;
        // GCOVR_EXCL_BR_START not reached: j alone at its end, as both have as many digits
        if (i == x.integer_end || j == y.integer_end)
            break;
        // GCOVR_EXCL_BR_STOP
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // The fractions, digit by digit; the shorter one continues with zeros.
    for (std::int32_t i = x.integer_end + 1, j = y.integer_end + 1; i < x.end || j < y.end;
         ++i, ++j) {
        const unsigned char da = i < x.end ? a[i] : '0';
        const unsigned char db = j < y.end ? b[j] : '0';
        if (da != db)
            return da < db ? -1 : 1;
    }
    return 0;
}

} // namespace

bool compare_lines(const unsigned char* line_a, std::int32_t length_a, const unsigned char* line_b,
                   std::int32_t length_b, const comparison_rules& rules) {
    std::int32_t i = 0, j = 0;
    while (i < length_a && j < length_b) {
        if (is_digit(line_a[i]) && is_digit(line_b[j])) {
            const number_span x = scan_number(line_a, length_a, i, rules);
            const number_span y = scan_number(line_b, length_b, j, rules);
            if (const int r = compare_numbers(line_a, x, line_b, y); r != 0)
                return r > 0;
            i = x.end;
            j = y.end;
            continue;
        }
        const std::int32_t end_a = text_run_end(line_a, length_a, i);
        const std::int32_t end_b = text_run_end(line_b, length_b, j);
        int r = compare_text_runs(line_a + i, end_a - i, line_b + j, end_b - j);
        // In skip mode a line that begins with a digit goes after one that does not: an empty run
        // meets a non-empty one only at the lines' first characters.
        if (rules.skip_mode && (end_a == i) != (end_b == j))
            r = end_a == i ? 1 : -1;
        if (r == 1)
            return true;
        if (r == -1)
            return false;
        // Equal runs, or a failing comparison (-2): go on after both runs.
        i = end_a;
        j = end_b;
    }
    return length_a > length_b;
}

} // namespace ordalis
