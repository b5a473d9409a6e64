/*
 * Holds one process-heap block that reserve enlarges to the exact size asked for.
 */
#include "sort/module_heap.h"

#include <windows.h>

namespace ordalis {

heap_buffer::~heap_buffer() {
    if (data_)
        HeapFree(GetProcessHeap(), 0, data_);
}

bool heap_buffer::reserve(std::int32_t bytes) {
    if (bytes <= capacity_)
        return true;
    // Reallocation may move the block, so pointers taken from data() earlier must be fetched
    // again.
    void* grown = data_ ? HeapReAlloc(GetProcessHeap(), 0, data_, static_cast<SIZE_T>(bytes))
                        : HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(bytes));
    if (!grown)
        return false;
    data_ = static_cast<unsigned char*>(grown);
    capacity_ = bytes;
    return true;
}

} // namespace ordalis
