#include "heap_watch.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "import_hook.h"

namespace sim {

namespace {

heap_watch* watching = nullptr;

using alloc_type = LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T);
using realloc_type = LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T);
using free_type = BOOL(WINAPI*)(HANDLE, DWORD, LPVOID);

LPVOID WINAPI watched_alloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    return watching->allocate(heap, flags, bytes);
}
LPVOID WINAPI watched_realloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
    return watching->reallocate(heap, flags, block, bytes);
}
BOOL WINAPI watched_free(HANDLE heap, DWORD flags, LPVOID block) {
    return watching->release(heap, flags, block);
}

void* hook(void* module, const char* function, void* replacement) {
    return hook_import(static_cast<HMODULE>(module), "KERNEL32.dll", function, replacement);
}

} // namespace

heap_watch::heap_watch(void* module) : module_(module) {
    watching = this;
    real_alloc_ = hook(module, "HeapAlloc", reinterpret_cast<void*>(&watched_alloc));
    real_realloc_ = hook(module, "HeapReAlloc", reinterpret_cast<void*>(&watched_realloc));
    real_free_ = hook(module, "HeapFree", reinterpret_cast<void*>(&watched_free));
}

heap_watch::~heap_watch() {
    if (real_alloc_)
        hook(module_, "HeapAlloc", real_alloc_);
    if (real_realloc_)
        hook(module_, "HeapReAlloc", real_realloc_);
    if (real_free_)
        hook(module_, "HeapFree", real_free_);
    watching = nullptr;
}

void* heap_watch::allocate(void* heap, unsigned long flags, std::size_t bytes) {
    if (refuse.count(++requests_)) {
        ++refused_;
        return nullptr;
    }
    void* block = reinterpret_cast<alloc_type>(real_alloc_)(heap, flags, bytes);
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
    const auto it = live_.find(block);
    if (it == live_.end()) {
        faults_.push_back("HeapReAlloc of a block the module was never given");
        return nullptr;
    }
    if (refuse.count(++requests_)) {
        ++refused_;
        return nullptr;
    }
    const std::size_t old_bytes = it->second;
    void* grown = reinterpret_cast<realloc_type>(real_realloc_)(heap, flags, block, bytes);
    if (!grown)
        return nullptr;
    live_.erase(block);
    if (bytes > old_bytes && !(flags & HEAP_ZERO_MEMORY))
        std::memset(static_cast<char*>(grown) + old_bytes, fresh_byte, bytes - old_bytes);
    live_[grown] = bytes;
    // A block that moves is held twice while its bytes are copied.
    if (grown != block)
        peak_bytes_ = std::max(peak_bytes_, live_bytes_ + static_cast<std::int64_t>(bytes));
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
    return reinterpret_cast<free_type>(real_free_)(heap, flags, block);
}

} // namespace sim
