// Working memory of the module's own, from the process heap: the host's allocator serves only what
// the host's protocol names (the line table and the text buffer). Nothing here throws; a request
// that is refused leaves the buffer as it was.
#pragma once

#include <cstdint>

namespace ordalis {

class heap_buffer {
public:
    // A block's size is a signed 32-bit count, as the module measures everything it holds.
    static constexpr std::int64_t largest_block = 0x7FFFFFFF;

    heap_buffer() = default;
    ~heap_buffer();
    heap_buffer(const heap_buffer&) = delete;
    heap_buffer& operator=(const heap_buffer&) = delete;

    // Makes room for at least `bytes`, keeping what the buffer holds. False when that is more than
    // the largest block, which the heap is never asked for, or when the heap refuses.
    bool reserve(std::int64_t bytes);

    // reserve for a buffer that keeps growing: `first` bytes for its first block, twice its room
    // each time after that, and just `bytes` where that is more or where the guess would pass the
    // largest block.
    bool grow(std::int64_t bytes, std::int64_t first);

    unsigned char* data() const { return data_; }
    std::int32_t capacity() const { return capacity_; }

private:
    unsigned char* data_ = nullptr;
    std::int32_t capacity_ = 0;
};

} // namespace ordalis
