// Shell's sort as the sort command is described, written again for the tests from the host's side:
// the gaps n/2, n/4, ..., 1 (integer halves), and for each gap every place j from 0 to n - 1 - gap
// in turn, from which an entry sinks by steps of the gap while the one before it belongs after it.
// Lines that compare equal end where exactly these steps leave them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace test {

// Orders `order` (line numbers) in place; after(a, b) says whether line a belongs after line b.
template <typename After>
void shell_model(std::vector<int>& order, After after) {
    const int n = static_cast<int>(order.size());
    int gap = n / 2;
    while (gap >= 1) {
        for (int j = 0; j + gap < n; ++j) {
            int k = j;
            while (k >= 0 && after(order[static_cast<std::size_t>(k)],
                                   order[static_cast<std::size_t>(k + gap)])) {
                std::swap(order[static_cast<std::size_t>(k)],
                          order[static_cast<std::size_t>(k + gap)]);
                k -= gap;
            }
        }
        gap /= 2;
    }
}

} // namespace test
