// The process heap as one module sees it: HeapAlloc, HeapReAlloc and HeapFree in that module's
// import table are replaced for the life of the watch, so that every block the module takes is
// known, new bytes come filled with a recognisable value, chosen requests are refused as a heap
// out of memory would refuse them, and what was never given back shows. One watch at a time.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "import_hook.h"

namespace sim {

class heap_watch {
public:
    explicit heap_watch(void* module);
    ~heap_watch();
    heap_watch(const heap_watch&) = delete;
    heap_watch& operator=(const heap_watch&) = delete;

    // 1-based numbers over HeapAlloc and HeapReAlloc requests together; those answer null.
    std::set<int> refuse;

    int requests() const { return requests_; }
    // The bytes each request asked for, in order, refused ones included.
    const std::vector<std::size_t>& request_sizes() const { return sizes_; }
    int refused() const { return refused_; }
    std::size_t live_blocks() const { return live_.size(); }
    std::int64_t live_bytes() const { return live_bytes_; }
    std::int64_t peak_bytes() const { return peak_bytes_; }
    void reset_peak() { peak_bytes_ = live_bytes_; }
    // What the module did wrong: a free or reallocation of a block it was never given.
    const std::vector<std::string>& faults() const { return faults_; }

    static constexpr unsigned char fresh_byte = 0xCB;

    // The stand-ins' side (called through the module's import table).
    void* allocate(void* heap, unsigned long flags, std::size_t bytes);
    void* reallocate(void* heap, unsigned long flags, void* block, std::size_t bytes);
    int release(void* heap, unsigned long flags, void* block);

private:
    import_hook<decltype(HeapAlloc)> alloc_;
    import_hook<decltype(HeapReAlloc)> realloc_;
    import_hook<decltype(HeapFree)> free_;
    std::map<void*, std::size_t> live_;
    std::vector<std::size_t> sizes_;
    int requests_ = 0, refused_ = 0;
    std::int64_t live_bytes_ = 0, peak_bytes_ = 0;
    std::vector<std::string> faults_;
};

} // namespace sim
