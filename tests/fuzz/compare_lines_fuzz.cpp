// Arbitrary bytes as two lines, with arbitrary separators and skip mode: the comparison must never
// answer true in both orders, never put a line after itself, and never read outside the lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "order/line_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const ordalis::comparison_rules rules{.thousands_separator = data[0],
                                          .decimal_separator = data[1],
                                          .skip_mode = (data[2] & 1) != 0};
    const std::size_t split = size == 4 ? 0 : data[3] % (size - 3);
    // Copies of exactly the lines' lengths, so that AddressSanitizer sees any read past them.
    const std::vector<unsigned char> a(data + 4, data + 4 + split),
        b(data + 4 + split, data + size);
    const auto la = static_cast<std::int32_t>(a.size()), lb = static_cast<std::int32_t>(b.size());
    const bool ab = ordalis::compare_lines(a.data(), la, b.data(), lb, rules);
    const bool ba = ordalis::compare_lines(b.data(), lb, a.data(), la, rules);
    if (ab && ba)
        std::abort();
    if (ordalis::compare_lines(a.data(), la, a.data(), la, rules) ||
        ordalis::compare_lines(b.data(), lb, b.data(), lb, rules))
        std::abort();
    return 0;
}
