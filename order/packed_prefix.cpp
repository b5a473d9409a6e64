#include "order/packed_prefix.h"

#include "order/line_scan.h"

namespace ordalis {

namespace {

// The primary weights that take a byte: a script byte and a range of weights in it, the codes
// 1 to 255 given out in this order, which is the weights' own. The apostrophe and the hyphen are
// 06 80 and 06 82; space, punctuation and the breaks 07 02 to 07 4E; the Latin letters 0E 02 on.
struct weight_range {
    unsigned char script, low, high;
};
constexpr weight_range coded_weights[] = {
    {0x06, 0x80, 0x83}, {0x07, 0x02, 0x4E}, {0x0E, 0x02, 0xAF}};

constexpr int coded_weight_count() {
    int n = 0;
    for (const weight_range& r : coded_weights)
        n += r.high - r.low + 1;
    return n;
}
static_assert(coded_weight_count() == 255, "the codes 1 to 255, one byte");

// The weight's code, 0 when it has none.
std::uint32_t weight_code(unsigned char script, unsigned char weight) {
    std::uint32_t first = 1;
    for (const weight_range& r : coded_weights) {
        if (script == r.script && weight >= r.low && weight <= r.high)
            return first + (weight - r.low);
        first += static_cast<std::uint32_t>(r.high - r.low + 1);
    }
    return 0;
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
    // At most 8 bits, in at most two of the words.
    while (width > 0) {
        const std::int32_t used = exact % 32;
        const std::int32_t here = width < 32 - used ? width : 32 - used;
        const std::uint32_t part = (code >> (width - here)) & ((1u << here) - 1);
        bits[exact / 32] |= part << (32 - used - here);
        exact = static_cast<std::uint8_t>(exact + here);
        width -= here;
    }
}

void packed_prefix::add(const unsigned char* key, std::int32_t size, segment kind) {
    if (closed)
        return;
    if (kind == number_key) {
        add_number(key, size);
    } else if (kind == text_key) {
        add_text(key, size);
    } else if (size >= 1 && (key[0] == 1 || key[0] == 2)) {
        // 1: the line begins with text, whose key follows; 2: with a digit, and nothing follows.
        put(key[0] - 1u, 1);
        if (key[0] == 1)
            add_text(key + 1, size - 1);
    } else {
        close();
    }
}

void packed_prefix::add_text(const unsigned char* key, std::int32_t size) {
    std::int32_t p = 0;
    for (;;) {
        if (closed)
            return;
        if (p < size && key[p] == primary_end) {
            put(0, 8);
            ++p;
            break;
        }
        const std::uint32_t code = p + 1 < size ? weight_code(key[p], key[p + 1]) : 0;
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

void packed_prefix::add_number(const unsigned char* key, std::int32_t size) {
    const std::int32_t count_bytes = size > 0 && key[0] == long_count ? 5 : 1;
    std::int32_t p = 0;
    for (; p < count_bytes && p < size; ++p)
        put(key[p], 8);
    for (; p < size && !closed; ++p) {
        if (key[p] == 0)
            return put(0, 4);
        if (!is_digit(key[p]))
            break;
        put(key[p] - '0' + 1u, 4);
    }
    close();
}

} // namespace ordalis
