// Module-level state, all of it zero when the DLL is loaded. The host attachment writes the first
// three; the language and install events write the rest, which the menu and the sort read.
#pragma once

#include <cstdint>

#include "host/host_handles.h"

namespace ordalis {

struct second_stage_block;

// The DLL's instance handle (an HINSTANCE), used by every string-resource load.
extern void* module_instance;

// The host's own second-stage block, kept for the handler registrations.
extern second_stage_block* stage_two_block;

// The module's copy of that block; every table request goes through it.
extern second_stage_block second_stage_copy;

// The host's language number, or 2 when the module has no caption for it.
extern std::int16_t language_index;
// 1 when the first skip name is present: the sort then leaves out leading characters whose codes
// are listed, and a line that begins with a digit goes after one that does not.
extern std::uint8_t skip_mode;
// The menu that holds the module's item, and the item's number, from the newest install event.
extern menu_handle_t menu_handle;
extern std::int16_t menu_item;

} // namespace ordalis
