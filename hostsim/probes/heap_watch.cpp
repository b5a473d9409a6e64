/*
 * The module's heap calls land in three plain functions that forward to the watch in `watching`.
 * Allocation and reallocation log and number the request, refuse it if its number is listed, and
 * otherwise call the function their hook saved. Reallocation and release first look the block up
 * in live_ and turn an unknown one away as a fault, without calling the heap.
 */
#include "heap_watch.h"

#include <algorithm>
#include <cstring>

#include "import_hook.h"

namespace sim {

namespace {

heap_watch* watching = nullptr;

LPVOID WINAPI watched_alloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    return watching->allocate(heap, flags, bytes);
}
LPVOID WINAPI watched_realloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
    return watching->reallocate(heap, flags, block, bytes);
}
BOOL WINAPI watched_free(HANDLE heap, DWORD flags, LPVOID block) {
    return watching->release(heap, flags, block);
}

template <typename Function>
import_hook<Function> hook(void* module, const char* function, Function* replacement) {
    return {static_cast<HMODULE>(module), "KERNEL32.dll", function, replacement};
}

} // namespace

heap_watch::heap_watch(void* module)
    : alloc_(hook(module, "HeapAlloc", &watched_alloc)),
      realloc_(hook(module, "HeapReAlloc", &watched_realloc)),
      free_(hook(module, "HeapFree", &watched_free)) {
    watching = this;
}

heap_watch::~heap_watch() {
    alloc_.restore();
    realloc_.restore();
    free_.restore();
    watching = nullptr;
}

void* heap_watch::allocate(void* heap, unsigned long flags, std::size_t bytes) {
    sizes_.push_back(bytes);
    // Counted before the lookup, so numbers start at 1: with refuse = {2} the second request
    // fails.
    if (refuse.count(++requests_)) {
        ++refused_;
        return nullptr;
    }
    void* block = alloc_.original()(heap, flags, bytes);
    if (!block)
        return nullptr;
    if (!(flags & HEAP_ZERO_MEMORY))
        std::memset(block, fresh_byte, bytes);
    live_[block] = bytes;
    live_bytes_ += static_cast<std::int64_t>(bytes);
    peak_bytes_ = std::max(peak_bytes_, live_bytes_);
    return block;
}

void* heap_watch::reallocate(void* heap, unsigned long flags, void* block, std::size_t bytes) {
    // An unknown block returns before the request is numbered, so it doesn't shift the numbers in
    // `refuse`.
    const auto it = live_.find(block);
    if (it == live_.end()) {
        faults_.push_back("HeapReAlloc of a block the module was never given");
        return nullptr;
    }
    sizes_.push_back(bytes);
    if (refuse.count(++requests_)) {
        ++refused_;
        return nullptr;
    }
    // Kept now because erasing the entry below invalidates `it`.
    const std::size_t old_bytes = it->second;
    void* grown = realloc_.original()(heap, flags, block, bytes);
    if (!grown)
        return nullptr;
    // Dropped only after success: a failed HeapReAlloc leaves the old block valid and still owned
    // by the module.
    live_.erase(block);
    // Only the added tail is filled: growing 16 bytes to 24 marks bytes 16 to 23.
    if (bytes > old_bytes && !(flags & HEAP_ZERO_MEMORY))
        std::memset(static_cast<char*>(grown) + old_bytes, fresh_byte, bytes - old_bytes);
    live_[grown] = bytes;
    // A block that moves is held twice while its bytes are copied.
    if (grown != block)
        peak_bytes_ = std::max(peak_bytes_, live_bytes_ + static_cast<std::int64_t>(bytes));
    // Signed, so shrinking works too. With 100 bytes live, a 40-byte block that moves to grow to
    // 60 peaks at 160 and leaves 120 live.
    live_bytes_ += static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(old_bytes);
    peak_bytes_ = std::max(peak_bytes_, live_bytes_);
    return grown;
}

int heap_watch::release(void* heap, unsigned long flags, void* block) {
    const auto it = live_.find(block);
    if (it == live_.end()) {
        faults_.push_back(block ? "HeapFree of a block the module was never given"
                                : "HeapFree of a null pointer");
        return FALSE;
    }
    live_bytes_ -= static_cast<std::int64_t>(it->second);
    live_.erase(it);
    return free_.original()(heap, flags, block);
}

} // namespace sim
