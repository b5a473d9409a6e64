// The host's allocator, as the module sees it through allocate_block, allocate_buffer and
// free_block. Every block has guard bytes on both sides and starts filled with a recognisable
// value; freeing checks the guards, and foreign pointers, double frees and leaks are reported.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sim {

class allocator {
public:
    allocator() = default;
    ~allocator();
    allocator(const allocator&) = delete;
    allocator& operator=(const allocator&) = delete;

    // Nullptr when the request is the one set to fail.
    void* allocate(std::int32_t size, const char* kind);
    // Returns an empty string, or what was wrong with the pointer.
    std::string release(void* block);

    // 1-based numbers over all requests; those requests answer null.
    std::set<int> fail_requests;

    int requests() const { return requests_; }
    std::int64_t live_bytes() const { return live_bytes_; }
    std::int64_t peak_bytes() const { return peak_bytes_; }
    // One line per block never freed, of those asked for after request `after`.
    std::vector<std::string> leaks(int after = 0) const;

    static constexpr unsigned char guard_byte = 0xFD;
    static constexpr unsigned char fresh_byte = 0xCD;
    static constexpr std::size_t guard_size = 16;

private:
    struct block {
        std::int32_t size;
        std::string kind;
        int serial;
        std::unique_ptr<unsigned char[]> storage;
    };
    static bool guards_intact(const block& b);

    std::map<void*, block> live_;
    std::map<void*, std::string> freed_; // for telling a double free from a foreign pointer
    int requests_ = 0;
    std::int64_t live_bytes_ = 0, peak_bytes_ = 0;
};

} // namespace sim
