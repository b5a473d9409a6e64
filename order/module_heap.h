// Working memory of the module's own, from the process heap: the host's allocator serves only what
// the host's protocol names (the line table and the text buffer). A heap_block is one block of it
// with its one owner, which gives it back. Nothing here throws; a request that is refused leaves
// the block as it was.
#pragma once

#include <cstdint>

namespace ordalis {

class heap_block {
public:
    // A block's size is a signed 32-bit count, as the module measures everything it holds.
    static constexpr std::int64_t largest_block = 0x7FFFFFFF;

    heap_block() = default;
    ~heap_block();
    heap_block(const heap_block&) = delete;
    heap_block& operator=(const heap_block&) = delete;

    // Makes room for at least `bytes`, keeping what the block holds. False when that is more than
    // the largest block, which the heap is never asked for, or when the heap refuses.
    bool reserve(std::int64_t bytes);

    // reserve for a block that keeps growing: `first` bytes for its first block, twice its room
    // each time after that, and just `bytes` where that is more or where the guess would pass the
    // largest block.
    bool grow(std::int64_t bytes, std::int64_t first);

    // Exchanges two owners' blocks.
    void swap(heap_block& other) {
        unsigned char* const data = data_;
        const std::int32_t capacity = capacity_;
        data_ = other.data_;
        capacity_ = other.capacity_;
        other.data_ = data;
        other.capacity_ = capacity;
    }

    unsigned char* data() const { return data_; }
    std::int32_t capacity() const { return capacity_; }

private:
    unsigned char* data_ = nullptr;
    std::int32_t capacity_ = 0;
};

} // namespace ordalis
