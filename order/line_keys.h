// The sort's comparison with one sort key per line, made the first time the line is compared: the
// same answers as compare_lines, without a locale call per comparison. A line's key holds, in
// order, the locale's sort key of each text run and the exact value of each number, so that two
// keys compared byte by byte differ first where compare_lines would decide; when one key runs out
// first or they are equal, the lengths decide as there. Where a key cannot be made (the locale
// refuses one, or the heap refuses memory), that line is compared with compare_lines.
#pragma once

#include <cstdint>

#include "order/comparison_rules.h"
#include "order/line_scan.h"
#include "order/line_table.h"
#include "order/module_heap.h"

namespace ordalis {

class line_keys {
public:
    // The lines of `table` over `text`, which must stay as they are while the keys are used.
    line_keys(const unsigned char* text, const line_table& table, const comparison_rules& rules);

    // compare_lines' answer under the rules for line a less its first skip_a characters against
    // line b less its first skip_b.
    bool belongs_after(std::int32_t a, std::int32_t skip_a, std::int32_t b, std::int32_t skip_b);

private:
    struct entry {
        std::int32_t offset; // in keys_
        std::int32_t size;   // no_key when none could be made
        std::int32_t skip;   // the skipped prefix the key was made for; unbuilt before
    };
    static constexpr std::int32_t unbuilt = -1, no_key = -1;

    const entry* key_of(std::int32_t line, std::int32_t skip);
    bool make_key(const unsigned char* line, std::int32_t length);
    bool append_text_key(const unsigned char* run, std::int32_t length, bool leading);
    bool append_number(const unsigned char* line, const number_span& n, std::int32_t characters);
    bool make_room(std::int64_t bytes);

    const unsigned char* text_;
    const line_table& table_;
    const comparison_rules rules_;
    heap_buffer index_, keys_;
    std::int32_t used_ = 0;
};

} // namespace ordalis
