#include "order/line_table.h"

#include "order/byte_words.h"

namespace ordalis {

void line_table::build(const unsigned char* text, std::int32_t length) {
    line_starts[0] = 0;
    line_order[0] = 0;
    std::int32_t entry_count = 1;
    std::int32_t m = 0;
    while (m < length && entry_count < line_table_entries) {
        // Sixteen bytes at a time past the bytes that hold no break, then one at a time through
        // the sixteen that hold one.
        if (m + 16 <= length && !(holds_paragraph_break(word_at(text + m)) |
                                  holds_paragraph_break(word_at(text + m + 4)) |
                                  holds_paragraph_break(word_at(text + m + 8)) |
                                  holds_paragraph_break(word_at(text + m + 12)))) {
            m += 16;
            continue;
        }
        const std::int32_t stop = m + 16 < length ? m + 16 : length;
        for (; m < stop && entry_count < line_table_entries; ++m) {
            if (is_paragraph_break(text[m])) {
                line_order[entry_count] = entry_count;
                line_starts[entry_count] = m + 1;
                ++entry_count;
            }
        }
    }
    lines = entry_count - 1;
}

} // namespace ordalis
