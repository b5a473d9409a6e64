// Arbitrary bytes as two lines, with arbitrary separators and skip mode: the comparison must never
// answer true in both orders, never put a line after itself, and never read outside the lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/module_state.h"
#include "order/line_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const unsigned char thousands = data[0], decimal = data[1];
    ordalis::skip_mode = data[2] & 1;
    const std::size_t split = size == 4 ? 0 : data[3] % (size - 3);
    // Copies of exactly the lines' lengths, so that AddressSanitizer sees any read past them.
    const std::vector<unsigned char> a(data + 4, data + 4 + split),
        b(data + 4 + split, data + size);
    const auto la = static_cast<std::int32_t>(a.size()), lb = static_cast<std::int32_t>(b.size());
    const bool ab = ordalis::compare_lines(a.data(), la, b.data(), lb, thousands, decimal);
    const bool ba = ordalis::compare_lines(b.data(), lb, a.data(), la, thousands, decimal);
    if (ab && ba)
        std::abort();
    if (ordalis::compare_lines(a.data(), la, a.data(), la, thousands, decimal) ||
        ordalis::compare_lines(b.data(), lb, b.data(), lb, thousands, decimal))
        std::abort();
    return 0;
}
