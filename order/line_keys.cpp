#include "order/line_keys.h"

#include <windows.h>

#include <cstring>

#include "order/line_compare.h"
#include "order/line_scan.h"

namespace ordalis {

namespace {

// The locale's sort key of a text run, as CompareStringA(LOCALE_USER_DEFAULT, SORT_STRINGSORT)
// orders runs. The platform refuses a length of 0, so an empty run is given as "" and -1.
int map_sort_key(const unsigned char* run, std::int32_t length, unsigned char* key, int room) {
    return LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT,
                        length ? reinterpret_cast<const char*>(run) : "", length ? length : -1,
                        reinterpret_cast<char*>(key), room);
}

// In skip mode a line whose first run is empty, one that begins with a digit, goes after every
// line that begins with text: its first run's key is one byte above every other first run's.
constexpr unsigned char leading_text = 1, leading_digit = 2;

// The number of significant integer digits: one byte below 255, or 255 and four bytes.
constexpr std::int32_t short_count_limit = 255;

// Below, equal to or above zero as key a sorts before, with or after key b over the bytes both
// have.
int compare_keys(const unsigned char* a, const unsigned char* b, std::int32_t common) {
    // Empty keys may all stand in a buffer never allocated, and memcmp takes no null pointer even
    // for no bytes.
    if (common == 0)
        return 0;
    return std::memcmp(a, b, static_cast<std::size_t>(common));
}

// Room a key could need for the characters of a line, with the platform's keys taking about three
// bytes a character: the first guess at the size of all keys.
constexpr std::int64_t expected_key_bytes(std::int64_t characters, std::int64_t lines) {
    return 4 * characters + 16 * lines;
}

} // namespace

line_keys::line_keys(const unsigned char* text, const line_table& table,
                     const comparison_rules& rules)
    : text_(text), table_(table), rules_(rules) {
    if (!index_.reserve(table.lines * static_cast<std::int64_t>(sizeof(entry))))
        return;
    auto* entries = reinterpret_cast<entry*>(index_.data());
    for (std::int32_t line = 0; line < table.lines; ++line)
        entries[line] = {0, no_key, unbuilt};
}

bool line_keys::belongs_after(std::int32_t a, std::int32_t skip_a, std::int32_t b,
                              std::int32_t skip_b) {
    const unsigned char* line_a = text_ + table_.line_starts[a] + skip_a;
    const unsigned char* line_b = text_ + table_.line_starts[b] + skip_b;
    const std::int32_t length_a = table_.length_of(a) - skip_a;
    const std::int32_t length_b = table_.length_of(b) - skip_b;
    const entry* key_a = key_of(a, skip_a);
    const entry* key_b = key_of(b, skip_b);
    if (!key_a || !key_b)
        return compare_lines(line_a, length_a, line_b, length_b, rules_);
    const int r = compare_keys(keys_.data() + key_a->offset, keys_.data() + key_b->offset,
                               key_a->size < key_b->size ? key_a->size : key_b->size);
    return r != 0 ? r > 0 : length_a > length_b;
}

const line_keys::entry* line_keys::key_of(std::int32_t line, std::int32_t skip) {
    if (!index_.data())
        return nullptr;
    entry& e = reinterpret_cast<entry*>(index_.data())[line];
    if (e.skip == unbuilt) {
        e.skip = skip;
        e.offset = used_;
        if (make_key(text_ + table_.line_starts[line] + skip, table_.length_of(line) - skip))
            e.size = used_ - e.offset;
        else
            used_ = e.offset;
    }
    // The host measured this line differently before: compare it the plain way.
    if (e.skip != skip || e.size == no_key)
        return nullptr;
    return &e;
}

// A line is its first text run, empty when it begins with a digit, then numbers and text runs in
// turn. compare_lines compares them pairwise and stops where either line ends, so an empty line
// has an empty key.
bool line_keys::make_key(const unsigned char* line, std::int32_t length) {
    if (length == 0)
        return true;
    std::int32_t p = text_run_end(line, length, 0);
    if (!append_text_key(line, p, true))
        return false;
    while (p < length) {
        const number_span n = scan_number(line, length, p, rules_);
        if (!append_number(line, n, n.end - p))
            return false;
        if (n.end == length)
            break;
        p = text_run_end(line, length, n.end);
        if (!append_text_key(line + n.end, p - n.end, false))
            return false;
    }
    return true;
}

bool line_keys::append_text_key(const unsigned char* run, std::int32_t length, bool leading) {
    if (leading && rules_.skip_mode) {
        if (!make_room(1))
            return false;
        keys_.data()[used_++] = length ? leading_text : leading_digit;
        if (!length)
            return true;
    }
    if (!make_room(4 * static_cast<std::int64_t>(length) + 16))
        return false;
    int size = map_sort_key(run, length, keys_.data() + used_, keys_.capacity() - used_);
    if (size == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        const int needed = map_sort_key(run, length, nullptr, 0);
        if (needed > 0 && make_room(needed))
            size = map_sort_key(run, length, keys_.data() + used_, keys_.capacity() - used_);
    }
    if (size <= 0)
        return false;
    // Keys of consecutive runs compare as the runs do only when each ends with its one zero byte.
    const unsigned char* key = keys_.data() + used_;
    if (std::memchr(key, 0, static_cast<std::size_t>(size)) != key + size - 1)
        return false;
    used_ += size;
    return true;
}

// The exact value: the number of significant integer digits, those digits, the fraction digits
// without trailing zeros, and a zero byte, which sorts below every fraction digit.
bool line_keys::append_number(const unsigned char* line, const number_span& n,
                              std::int32_t characters) {
    if (!make_room(characters + 6))
        return false;
    unsigned char* out = keys_.data() + used_;
    if (n.significant_digits < short_count_limit) {
        *out++ = static_cast<unsigned char>(n.significant_digits);
    } else {
        *out++ = short_count_limit;
        for (int shift = 24; shift >= 0; shift -= 8)
            *out++ = static_cast<unsigned char>(static_cast<std::uint32_t>(n.significant_digits) >>
                                                shift);
    }
    for (std::int32_t i = n.first_significant; i < n.integer_end; ++i)
        if (is_digit(line[i]))
            *out++ = line[i];
    std::int32_t last = n.end;
    while (last > n.integer_end + 1 && line[last - 1] == '0')
        --last;
    for (std::int32_t i = n.integer_end + 1; i < last; ++i)
        *out++ = line[i];
    *out++ = 0;
    used_ = static_cast<std::int32_t>(out - keys_.data());
    return true;
}

bool line_keys::make_room(std::int64_t bytes) {
    return keys_.grow(used_ + bytes,
                      expected_key_bytes(table_.line_starts[table_.lines], table_.lines));
}

} // namespace ordalis
