#include "host/string_resources.h"

#include <windows.h>

#include "host/module_state.h"

namespace ordalis {

int load_module_string(std::int32_t id, string_buffer& buffer) {
    buffer.text[0] = '\0';
    LoadStringA(static_cast<HINSTANCE>(module_instance), static_cast<UINT>(id), buffer.text,
                sizeof buffer.text);
    return lstrlenA(buffer.text);
}

} // namespace ordalis
