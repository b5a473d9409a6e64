// A block of the host's memory with its one owner: whatever allocate_block or allocate_buffer
// gave, free_block gives back when the owner lets go of it, early exits included.
#pragma once

#include <utility>

#include "host/host_services.h"

namespace ordalis {

class host_block {
public:
    // Takes the host's answer as it is; a null block owns nothing.
    explicit host_block(void* block) : block_(block) {}
    ~host_block() { reset(); }
    // One owner in one scope: the command never hands a block on.
    host_block(const host_block&) = delete;
    host_block& operator=(const host_block&) = delete;

    // Gives the block back now, where the order of the host's calls needs it earlier than the
    // owner's end.
    void reset() {
        if (block_)
            host::free_block(std::exchange(block_, nullptr));
    }

    explicit operator bool() const { return block_ != nullptr; }
    template <typename T>
    T* as() const {
        return static_cast<T*>(block_);
    }

private:
    void* block_;
};

} // namespace ordalis
