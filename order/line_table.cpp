/*
 * Splits a text into lines by recording offsets, and starts line_order as the identity; "ab", a
 * break, then "c" gives starts 0 and 3, one line.
 */
#include "order/line_table.h"

namespace ordalis {

void line_table::build(const unsigned char* text, std::int32_t length) {
    line_starts[0] = 0;
    line_order[0] = 0;
    std::int32_t entry_count = 1;
    for (std::int32_t m = 0; m < length && entry_count < line_table_entries; ++m) {
        if (is_paragraph_break(text[m])) {
            line_order[entry_count] = entry_count;
            line_starts[entry_count] = m + 1;
            ++entry_count;
        }
    }
    lines = entry_count - 1;
}

} // namespace ordalis
