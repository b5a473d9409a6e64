// Module-level state of the menu item, zero when the DLL is loaded. Written only by the language
// and install events.
#pragma once

#include <cstdint>

#include "host/host_handles.h"

namespace ordalis {

extern std::int16_t language_index;
// 1 when string 30001 (the first skip name) is present; read by the sort and the comparison.
extern std::uint8_t skip_mode;
extern menu_handle_t menu_handle;
extern std::int16_t menu_item;

} // namespace ordalis
