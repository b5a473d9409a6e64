// The sort's first comparison behind the line keys' face: every comparison is compare_lines',
// which asks the locale for every pair of text runs; nothing is built and nothing is allocated.
#include "order/line_compare.h"
#include "order/line_keys.h"

namespace ordalis {

line_keys::line_keys(const unsigned char* text, const line_table& table,
                     const comparison_rules& rules)
    : text_(text), table_(table), rules_(rules), disagreeing_(disagreeing_bytes::none) {}

bool line_keys::belongs_after(std::int32_t a, std::int32_t skip_a, std::int32_t b,
                              std::int32_t skip_b) {
    return keys_after(a, skip_a, b, skip_b);
}

bool line_keys::keys_after(std::int32_t a, std::int32_t skip_a, std::int32_t b,
                           std::int32_t skip_b) {
    return compare_lines(text_ + table_.line_starts[a] + skip_a, table_.length_of(a) - skip_a,
                         text_ + table_.line_starts[b] + skip_b, table_.length_of(b) - skip_b,
                         rules_);
}

bool line_keys::same_short_lines(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return false;
}

void line_keys::end_pass() {}

void line_keys::check_prefixes() {}

void line_keys::take_prefix(placed_line&) const {}

// Without prefixes the sort never places lines with them; these only complete the class.
bool line_keys::lines_after(placed_line& x, std::int32_t skip_a, placed_line& y,
                            std::int32_t skip_b) {
    return belongs_after(x.line, skip_a, y.line, skip_b);
}

} // namespace ordalis
