// The module's heap_block in a DLL of the tests' own: module_heap_test loads it and watches the
// heap through this DLL's import table, which nothing but the buffer uses. One buffer, made by
// open and given back by close; plain C types cross the boundary.
#include <cstdint>
#include <optional>

#include "order/module_heap.h"

namespace {

std::optional<ordalis::heap_block> buffer;

} // namespace

extern "C" {

__declspec(dllexport) void heap_probe_open() {
    buffer.emplace();
}

__declspec(dllexport) void heap_probe_close() {
    buffer.reset();
}

__declspec(dllexport) int heap_probe_grow(std::int64_t bytes, std::int64_t first) {
    return buffer->grow(bytes, first) ? 1 : 0;
}

__declspec(dllexport) unsigned char* heap_probe_data() {
    return buffer->data();
}

__declspec(dllexport) std::int32_t heap_probe_capacity() {
    return buffer->capacity();
}

} // extern "C"
