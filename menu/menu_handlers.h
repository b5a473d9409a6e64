// The handlers of the host events that drive the module's one menu item.
#pragma once

#include <cstdint>

#include "host/host_types.h"

namespace ordalis {

inline constexpr std::int32_t event_menu_disable = 4;
inline constexpr std::int32_t event_language = 6;
inline constexpr std::int32_t event_menu_install = 7;
inline constexpr std::int32_t event_menu_update = 8;
inline constexpr std::int32_t event_menu_choose = 9;

status ORDALIS_STDCALL handle_language(event_record* record);
status ORDALIS_STDCALL handle_menu_install(event_record* record);
status ORDALIS_STDCALL handle_menu_update(event_record* record);
status ORDALIS_STDCALL handle_menu_choose(event_record* record);
status ORDALIS_STDCALL handle_menu_disable(event_record* record);

// For tests that run the module in process more than once: puts the language and the installed
// item back as the DLL has them when loaded.
void reset_menu_state();

} // namespace ordalis
