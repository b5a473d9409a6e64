// Working memory of the module's own, from the process heap: the host's allocator serves only what
// the host's protocol names (the line table and the text buffer). Nothing here throws; a request
// the heap refuses leaves the buffer as it was.
#pragma once

#include <cstdint>

namespace ordalis {

class heap_buffer {
public:
    heap_buffer() = default;
    ~heap_buffer();
    heap_buffer(const heap_buffer&) = delete;
    heap_buffer& operator=(const heap_buffer&) = delete;

    // Makes room for at least `bytes`, keeping what the buffer holds. False when the heap refuses.
    bool reserve(std::int32_t bytes);

    unsigned char* data() const { return data_; }
    std::int32_t capacity() const { return capacity_; }

private:
    unsigned char* data_ = nullptr;
    std::int32_t capacity_ = 0;
};

} // namespace ordalis
