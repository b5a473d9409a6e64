#include "order/line_table.h"

namespace ordalis {

namespace {

constexpr std::int32_t lowbit(std::int32_t i) {
    return i & -i;
}

} // namespace

// Building from the top down, every entry below the one being built still holds its line start.
line_length_tree::line_length_tree(line_table& t) : entry_(t.line_starts), lines_(t.lines) {
    for (std::int32_t i = lines_; i > 0; --i)
        entry_[i] -= entry_[i - lowbit(i)];
}

std::int32_t line_length_tree::lengths_before(std::int32_t line) const {
    std::int32_t sum = 0;
    for (std::int32_t i = line; i > 0; i -= lowbit(i))
        sum += entry_[i];
    return sum;
}

std::int32_t line_length_tree::length_of(std::int32_t line) const {
    // Entry line + 1 covers this line and the lines just before it down to `stop`; take those off.
    std::int32_t length = entry_[line + 1];
    const std::int32_t stop = line + 1 - lowbit(line + 1);
    for (std::int32_t i = line; i > stop; i -= lowbit(i))
        length -= entry_[i];
    return length;
}

void line_length_tree::remove(std::int32_t line, std::int32_t length) {
    for (std::int32_t i = line + 1; i <= lines_; i += lowbit(i))
        entry_[i] -= length;
}

} // namespace ordalis
