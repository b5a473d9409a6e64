// compare_lines on two lines held as strings, with the default separators unless told.
#pragma once

#include <cstdint>
#include <string>

#include "order/line_compare.h"

namespace test {

inline bool line_after(const std::string& a, const std::string& b, unsigned char thousands = ',',
                       unsigned char decimal = '.') {
    return ordalis::compare_lines(reinterpret_cast<const unsigned char*>(a.data()),
                                  static_cast<std::int32_t>(a.size()),
                                  reinterpret_cast<const unsigned char*>(b.data()),
                                  static_cast<std::int32_t>(b.size()), thousands, decimal);
}

} // namespace test
