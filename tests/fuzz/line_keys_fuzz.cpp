// An arbitrary region, separators, skip mode, the user's code page, skipped prefixes and heap
// refusals through the line keys' sort, then every pair of its first lines again through the
// packed prefixes the sort made: the sort must compare the lines that Shell's sort by
// compare_lines compares and end in its order, every comparison must answer as compare_lines
// does, and no key may be read or written outside its memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "order/line_compare.h"
#include "order/line_keys.h"
#include "order/line_table.h"

namespace {

std::uint32_t refusal_pattern = 0;
unsigned heap_requests = 0;

bool refuse_by_pattern() {
    return (refusal_pattern >> (heap_requests++ % 32)) & 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8)
        return 0;
    const bool skip = data[2] & 1;
    // The code pages where some runs are compared the plain way, and one where none are.
    static constexpr DWORD code_pages[] = {1252, 1256, 932};
    user_code_page = code_pages[(data[2] >> 1) % 3];
    const ordalis::comparison_rules rules{
        .thousands_separator = data[0], .decimal_separator = data[1], .skip_mode = skip};
    const unsigned char skip_seed = data[3];
    refusal_pattern = data[4] & 1 ? static_cast<std::uint32_t>(data[5] | data[6] << 8) : 0;
    heap_requests = 0;
    refuse_heap_request = &refuse_by_pattern;
    std::string region(reinterpret_cast<const char*>(data + 7), size - 7);
    if (!ordalis::is_paragraph_break(static_cast<unsigned char>(region.back())))
        region += '\r';
    // A copy of exactly the region's length, so that AddressSanitizer sees any read past it.
    const std::vector<unsigned char> text(region.begin(), region.end());

    std::vector<std::int32_t> starts(ordalis::line_table_entries, -1);
    std::vector<std::int32_t> order(ordalis::line_table_entries, -1);
    ordalis::line_table t{starts.data(), order.data()};
    t.build(text.data(), static_cast<std::int32_t>(text.size()));
    std::vector<std::int32_t> skipped(static_cast<std::size_t>(t.lines), 0);
    for (std::int32_t line = 0; skip && line < t.lines; ++line)
        skipped[static_cast<std::size_t>(line)] =
            (skip_seed + line * 7) % (t.length_of(line) + 2) % (t.length_of(line) + 1);
    auto plain_after = [&](std::int32_t a, std::int32_t b) {
        const std::int32_t sa = skipped[static_cast<std::size_t>(a)];
        const std::int32_t sb = skipped[static_cast<std::size_t>(b)];
        return ordalis::compare_lines(
            text.data() + starts[static_cast<std::size_t>(a)] + sa, t.length_of(a) - sa,
            text.data() + starts[static_cast<std::size_t>(b)] + sb, t.length_of(b) - sb, rules);
    };
    // Shell's sort by compare_lines: the lines it compares, in turn, and the order it ends in.
    std::vector<std::int32_t> expected(order.begin(), order.begin() + t.lines);
    std::vector<std::int32_t> expected_asked;
    ordalis::shell_sort(expected.data(), t.lines, [&](std::int32_t a, std::int32_t b) {
        expected_asked.push_back(a);
        expected_asked.push_back(b);
        return plain_after(a, b);
    });
    {
        // The same comparisons with the same answers: the same lines asked for, the same order.
        ordalis::line_keys keys(text.data(), t, rules);
        std::vector<std::int32_t> asked;
        keys.sort(t.line_order, [&](std::int32_t line) {
            asked.push_back(line);
            return skipped[static_cast<std::size_t>(line)];
        });
        if (asked != expected_asked || !std::equal(expected.begin(), expected.end(), t.line_order))
            std::abort();
        // Then every pair of the first lines again, through the prefixes the sort made.
        const std::int32_t some = t.lines < 24 ? t.lines : 24;
        for (std::int32_t a = 0; a < some; ++a)
            for (std::int32_t b = 0; b < some; ++b)
                if (keys.belongs_after(a, skipped[static_cast<std::size_t>(a)], b,
                                       skipped[static_cast<std::size_t>(b)]) != plain_after(a, b))
                    std::abort();
    }
    refuse_heap_request = nullptr;
    return 0;
}
