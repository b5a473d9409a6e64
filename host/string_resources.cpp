#include "host/string_resources.h"

#include <windows.h>

#include "host/module_state.h"

namespace ordalis {

namespace {

constexpr std::int32_t last_string_number = 0xFFFF;

} // namespace

int load_module_string(std::int32_t id, string_buffer& buffer) {
    buffer.text[0] = '\0';
    if (id < 1 || id > last_string_number)
        return 0;
    LoadStringA(static_cast<HINSTANCE>(module_instance), static_cast<UINT>(id), buffer.text,
                sizeof buffer.text);
    return lstrlenA(buffer.text);
}

} // namespace ordalis
