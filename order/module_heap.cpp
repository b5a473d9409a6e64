/*
 * Holds one process-heap block: grow only picks a size, reserve does the allocating, and both
 * fields change only once the heap has agreed.
 */
#include "order/module_heap.h"

#include <windows.h>

namespace ordalis {

heap_block::~heap_block() {
    if (data_)
        HeapFree(GetProcessHeap(), 0, data_);
}

bool heap_block::reserve(std::int64_t bytes) {
    if (bytes <= capacity_)
        return true;
    if (bytes > largest_block)
        return false;
    // Growth may move the block, so pointers taken from data() before it must be fetched again.
    void* grown = data_ ? HeapReAlloc(GetProcessHeap(), 0, data_, static_cast<SIZE_T>(bytes))
                        : HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(bytes));
    if (!grown)
        return false;
    data_ = static_cast<unsigned char*>(grown);
    capacity_ = static_cast<std::int32_t>(bytes);
    return true;
}

bool heap_block::grow(std::int64_t bytes, std::int64_t first) {
    if (bytes <= capacity_)
        return true;
    // Doubled in 64 bits: 0x40000000 gives 0x80000000, past largest_block, so just `bytes` is
    // requested.
    const std::int64_t guess = capacity_ ? 2 * static_cast<std::int64_t>(capacity_) : first;
    return reserve(guess < bytes || guess > largest_block ? bytes : guess);
}

} // namespace ordalis
