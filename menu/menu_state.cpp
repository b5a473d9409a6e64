/*
 * Gives the menu item's shared variables their one definition.
 */
#include "menu/menu_state.h"

namespace ordalis {

std::int16_t language_index;
std::uint8_t skip_mode;
menu_handle_t menu_handle;
std::int16_t menu_item;

} // namespace ordalis
