// Bytes four at a time, for the passes over the text and the keys: the module is plain i686 code,
// so a 32-bit word is the widest the processor compares at once.
#pragma once

#include <cstdint>
#include <cstring>

namespace ordalis {

// The four bytes at p, in the processor's order, from any address.
inline std::uint32_t word_at(const unsigned char* p) {
    std::uint32_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Non-zero when one of the word's bytes is a paragraph break (11, 12 or 13). For each byte b below
// 128, 141 - b has its top bit set when b <= 13 and b + 117 when b >= 11; neither borrows or
// carries into the next byte, so the answer is exact for every byte; a byte of 128 or more fails
// the test of ~w.
inline std::uint32_t holds_paragraph_break(std::uint32_t w) {
    constexpr std::uint32_t ones = 0x01010101u, tops = 0x80808080u;
    const std::uint32_t low = w & (ones * 0x7F);
    return (ones * (0x7F + 14) - low) & ~w & (low + ones * (0x7F - 10)) & tops;
}

// Whether n bytes at a and at b are the same, four at a time.
inline bool same_bytes(const unsigned char* a, const unsigned char* b, std::int32_t n) {
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        if (word_at(a + i) != word_at(b + i))
            return false;
    std::uint32_t tail_a = 0, tail_b = 0;
    for (; i < n; ++i) {
        tail_a = tail_a << 8 | a[i];
        tail_b = tail_b << 8 | b[i];
    }
    return tail_a == tail_b;
}

} // namespace ordalis
