#include "order/packed_prefix.h"

namespace ordalis {

namespace {

// The primary weights that take a byte, codes 1 to 255 in the weights' own order: the apostrophe
// and the hyphen, 06 80 to 06 83 (codes 1 to 4); space, punctuation and the breaks, 07 02 to 07 4E
// (5 to 81); the Latin letters, 0E 02 to 0E AF (82 to 255). 0 when the weight has none.
std::uint32_t weight_code(unsigned char script, unsigned char weight) {
    const std::uint32_t w = weight;
    switch (script) {
    case 0x06:
        return w - 0x80 < 4 ? w - 0x7F : 0;
    case 0x07:
        return w - 0x02 < 77 ? w + 3 : 0;
    case 0x0E:
        return w - 0x02 < 174 ? w + 80 : 0;
    default:
        return 0;
    }
}

// The byte that ends a text key's primary weights, and the plain levels after it.
constexpr unsigned char primary_end = 1;
constexpr unsigned char plain_levels[] = {1, 1, 1, 0};
// A number's digit count that is followed by four bytes of it.
constexpr unsigned char long_count = 255;

} // namespace

void packed_prefix::put(std::uint32_t code, std::int32_t width) {
    const std::int32_t room = capacity - exact;
    if (width >= room) {
        code >>= width - room;
        width = room;
        closed = 1;
    }
    const std::int32_t used = exact % 32, free = 32 - used;
    if (width <= free) {
        // A width of 0 shifts by up to 32: only a code that has bits is put.
        if (width > 0)
            bits[exact / 32] |= code << (free - width);
    } else {
        const std::int32_t rest = width - free;
        bits[exact / 32] |= code >> rest;
        bits[exact / 32 + 1] |= code << (32 - rest);
    }
    exact = static_cast<std::uint8_t>(exact + width);
}

void packed_prefix::add(const unsigned char* key, std::int32_t size, segment kind) {
    if (closed)
        return;
    if (kind == number_key) {
        add_number(key);
    } else if (kind == text_key) {
        add_text(key, size);
    } else {
        // The leading byte, 1: the line begins with text, whose key follows; 2: with a digit, and
        // nothing follows.
        put(key[0] - 1u, 1);
        if (key[0] == 1)
            add_text(key + 1, size - 1);
    }
}

void packed_prefix::add_text(const unsigned char* key, std::int32_t size) {
    // A text key holds the primary weights' end before its own: every weight has its two bytes.
    std::int32_t p = 0;
    for (;;) {
        if (closed)
            return;
        if (key[p] == primary_end) {
            put(0, 8);
            ++p;
            break;
        }
        const std::uint32_t code = weight_code(key[p], key[p + 1]);
        if (code == 0)
            return close();
        put(code, 8);
        p += 2;
    }
    if (closed)
        return;
    bool plain = size - p == static_cast<std::int32_t>(sizeof plain_levels);
    for (std::int32_t i = 0; plain && i < size - p; ++i)
        plain = key[p + i] == plain_levels[i];
    if (!plain)
        close();
}

void packed_prefix::add_number(const unsigned char* key) {
    // A number key is its digit count, its digits, '0' to '9', and the byte 0 at its end.
    const std::int32_t count_bytes = key[0] == long_count ? 5 : 1;
    std::int32_t p = 0;
    for (; p < count_bytes; ++p)
        put(key[p], 8);
    for (; !closed && key[p] != 0; ++p)
        put(key[p] - '0' + 1u, 4);
    put(0, 4);
}

} // namespace ordalis
