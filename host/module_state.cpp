// The state that the menu and the sort share. It holds no host record, so the native fuzz build of
// the comparison links it too.
#include "host/module_state.h"

namespace ordalis {

std::int16_t language_index;
std::uint8_t skip_mode;
menu_handle_t menu_handle;
std::int16_t menu_item;

} // namespace ordalis
