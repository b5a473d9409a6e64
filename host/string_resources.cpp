/*
 * Reads the module's strings through one file-local instance handle, which set_module_instance has
 * to fill before the first load_module_string.
 */
#include "host/string_resources.h"

#include <windows.h>

namespace ordalis {

namespace {

constexpr std::int32_t last_string_number = 0xFFFF;

void* instance_handle;

} // namespace

void set_module_instance(void* instance) {
    instance_handle = instance;
}

void* module_instance() {
    return instance_handle;
}

int load_module_string(std::int32_t id, string_buffer& buffer) {
    buffer.text[0] = '\0';
    if (id < 1 || id > last_string_number)
        return 0;
    LoadStringA(static_cast<HINSTANCE>(instance_handle), static_cast<UINT>(id), buffer.text,
                sizeof buffer.text);
    // Counts up to the first zero in the buffer, which is 0 when nothing was loaded.
    return lstrlenA(buffer.text);
}

} // namespace ordalis
