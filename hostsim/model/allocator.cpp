/*
 * Hands out blocks framed by guard bytes and keeps books on them, so that release can report an
 * overrun, a second free or a foreign pointer, and leaks can list what is still live. Both maps
 * are keyed by the address the caller gets, just past the front guard.
 */
#include "allocator.h"

#include <algorithm>
#include <cstring>

namespace sim {

allocator::~allocator() = default;

void* allocator::allocate(std::int32_t size, const char* kind) {
    const int serial = ++requests_;
    // A refused request still uses up its serial. Negative sizes stop here, before the cast would
    // make them huge.
    if (fail_requests.count(serial) || size < 0)
        return nullptr;
    const auto n = static_cast<std::size_t>(size);
    block b{size, kind, serial, std::make_unique<unsigned char[]>(n + 2 * guard_size)};
    std::memset(b.storage.get(), guard_byte, guard_size);
    std::memset(b.storage.get() + guard_size, fresh_byte, n);
    std::memset(b.storage.get() + guard_size + n, guard_byte, guard_size);
    void* user = b.storage.get() + guard_size;
    // The heap may reuse an address, which then no longer counts as freed.
    freed_.erase(user);
    live_.emplace(user, std::move(b));
    live_bytes_ += size;
    peak_bytes_ = std::max(peak_bytes_, live_bytes_);
    return user;
}

bool allocator::guards_intact(const block& b) {
    const unsigned char* p = b.storage.get();
    const auto n = static_cast<std::size_t>(b.size);
    for (std::size_t i = 0; i < guard_size; ++i)
        if (p[i] != guard_byte || p[guard_size + n + i] != guard_byte)
            return false;
    return true;
}

std::string allocator::release(void* pointer) {
    const auto it = live_.find(pointer);
    if (it == live_.end())
        return freed_.count(pointer) ? "free_block: " + freed_[pointer] + " freed twice"
                                     : "free_block: a pointer the host never handed out";
    const block& b = it->second;
    std::string problem;
    if (!guards_intact(b))
        problem = "free_block: the guard bytes of " + b.kind + " #" + std::to_string(b.serial) +
                  " were overwritten";
    // Noted before the erase, which destroys b and its storage; a block with damaged guards is
    // released all the same.
    freed_[pointer] = b.kind + " #" + std::to_string(b.serial);
    live_bytes_ -= b.size;
    live_.erase(it);
    return problem;
}

std::vector<std::string> allocator::leaks(int after) const {
    std::vector<std::string> out;
    out.reserve(live_.size());
    // With after = 5, block #5 is passed over and #6 is listed.
    for (const auto& [pointer, b] : live_)
        if (b.serial > after)
            out.push_back(b.kind + " #" + std::to_string(b.serial) + " of " +
                          std::to_string(b.size) + " bytes was never freed");
    return out;
}

} // namespace sim
