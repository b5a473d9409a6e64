// The first 96 bits of a line's key, packed so that two of them order as the keys do: compared
// first, they answer most comparisons from 16 bytes beside the line, and the keys are read only
// where the prefixes tie over the bits both have exact.
//
// A prefix is made from the segments of the key as comparisons build them, in order. Each
// segment's bytes are read as tokens, and each token has a code of fixed width whose order is the
// tokens' order, so the packed bits order as the key bytes do up to the first token that has no
// code: there the prefix stops, and its exact bits end before that token.
// - A text key (the locale's): each primary weight, two bytes, is one byte when it is a Latin
//   letter, a punctuation or a separator weight that weight_code (packed_prefix.cpp) names; the
//   primary weights' end (the byte 1) is the byte 0; and the levels after them take no bits when
//   they are plain (no accent, case or other weight: 1 1 1 0), the one form that has a code.
// - A number key: the digit count, a byte (or the byte 255 and four more), then each digit in 4
//   bits and the end in 4 bits.
// - In skip mode, the first key's leading byte (a line that begins with text or with a digit) is
//   one bit.
#pragma once

#include <bit>
#include <cstdint>

namespace ordalis {

struct packed_prefix {
    static constexpr std::int32_t capacity = 96;
    static constexpr std::int32_t largest_skip = 0xFFFE;

    // What a segment's key is, which chooses how its bytes are read.
    enum segment : std::int32_t { text_key, leading_key, number_key };

    std::uint32_t bits[3] = {0, 0, 0}; // the first bit the highest of bits[0]
    std::uint8_t exact = 0;            // leading bits that are the key's
    std::uint8_t closed = 0;           // 1 once no later segment may add to them
    // The skipped prefix of the line that the key is made for, plus one; 0 while the key is not
    // begun or when the skip is beyond what this holds.
    std::uint16_t skip_after = 0;

    // Adds the next segment of the key, its `size` bytes as line_keys made them. A closed prefix
    // stays as it is.
    void add(const unsigned char* key, std::int32_t size, segment kind);
    // No later segment adds to the prefix: its key can go no further the keyed way.
    void close() { closed = 1; }
    // Whether the prefix is begun, for a key of the line less its first `skip` characters.
    bool made_for(std::int32_t skip) const { return skip_after == skip + 1; }

private:
    // Appends the code's `width` low bits, as far as they fit.
    void put(std::uint32_t code, std::int32_t width);
    void add_text(const unsigned char* key, std::int32_t size);
    void add_number(const unsigned char* key);
};

// 1 when the key of a is above the key of b, -1 when below, 0 when their prefixes do not tell:
// equal over the bits that both have exact.
inline int prefix_order(const std::uint32_t (&a)[3], std::int32_t exact_a,
                        const std::uint32_t (&b)[3], std::int32_t exact_b) {
    const std::int32_t exact = exact_a < exact_b ? exact_a : exact_b;
    for (std::int32_t i = 0; i < 3; ++i) {
        if (a[i] == b[i])
            continue;
        if (32 * i + std::countl_zero(a[i] ^ b[i]) >= exact)
            return 0;
        return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

inline int prefix_order(const packed_prefix& a, const packed_prefix& b) {
    return prefix_order(a.bits, a.exact, b.bits, b.exact);
}

// Whether two prefixes are the same in every field.
inline bool same_prefix(const packed_prefix& a, const packed_prefix& b) {
    return a.bits[0] == b.bits[0] && a.bits[1] == b.bits[1] && a.bits[2] == b.bits[2] &&
           a.exact == b.exact && a.closed == b.closed && a.skip_after == b.skip_after;
}

static_assert(sizeof(packed_prefix) == 16);

} // namespace ordalis
