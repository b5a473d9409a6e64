// Arithmetic on numbers that come from the host, wrapping as the host's own 32-bit and 16-bit
// fields do: defined for any values the host may give, and exact wherever the result fits.
#pragma once

#include <cstdint>

namespace ordalis {

constexpr std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int16_t wrapping_add16(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b));
}

static_assert(wrapping_sub(INT32_MIN, 1) == INT32_MAX);
static_assert(wrapping_add(INT32_MAX, 1) == INT32_MIN);
static_assert(wrapping_add16(32767, 35) == -32734);

} // namespace ordalis
