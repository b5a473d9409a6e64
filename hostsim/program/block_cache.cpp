// Memory for the simulator program's own objects. Wine's heap keeps every free block above 4 KB
// in one list that it searches from its start for the first that fits: a story's pieces (4 to 16
// KB each, text and codes) and the paragraphs cut and pasted leave thousands of such blocks, and
// every allocation of that size walked them, which took most of the host's time on long
// paragraphs. So blocks of 2 to 256 KB, once freed, are kept in lists of their own size, rounded up
// to 256 bytes, and handed out again from there; larger and smaller ones go to the heap as before.
// Linked into the program and the benchmark, which replace the global operator new with it.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace {

constexpr std::size_t granule = 256, cached_limit = 256 * 1024, cached_from = 2048;
constexpr std::size_t classes = cached_limit / granule + 1;
// In front of every block: its class (0 for one the heap takes back), padded to the heap's
// alignment and more.
constexpr std::size_t header = 16;

struct free_block {
    free_block* next;
};

free_block* free_lists[classes];
std::atomic_flag busy = ATOMIC_FLAG_INIT;

class held {
public:
    held() {
        while (busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~held() { busy.clear(std::memory_order_release); }
    held(const held&) = delete;
    held& operator=(const held&) = delete;
};

void* allocate(std::size_t bytes) {
    const std::size_t cls =
        bytes > cached_from && bytes <= cached_limit ? (bytes + granule - 1) / granule : 0;
    void* block = nullptr;
    if (cls) {
        const held lock;
        if (free_block* b = free_lists[cls]) {
            free_lists[cls] = b->next;
            block = b;
        }
    }
    if (!block)
        block = HeapAlloc(GetProcessHeap(), 0, header + (cls ? cls * granule : bytes));
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = cls;
    return static_cast<char*>(block) + header;
}

void release(void* p) {
    if (!p)
        return;
    void* block = static_cast<char*>(p) - header;
    const std::size_t cls = *static_cast<std::size_t*>(block);
    if (!cls) {
        HeapFree(GetProcessHeap(), 0, block);
        return;
    }
    const held lock;
    auto* b = static_cast<free_block*>(block);
    b->next = free_lists[cls];
    free_lists[cls] = b;
}

} // namespace

void* operator new(std::size_t bytes) {
    return allocate(bytes);
}
void* operator new[](std::size_t bytes) {
    return allocate(bytes);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
