#include "menu/menu_handlers.h"

namespace ordalis {

// The menu item is not built yet: every event is accepted and changes nothing.
status ORDALIS_STDCALL handle_language(event_record*) {
    return status_ok;
}
status ORDALIS_STDCALL handle_menu_install(event_record*) {
    return status_ok;
}
status ORDALIS_STDCALL handle_menu_update(event_record*) {
    return status_ok;
}
status ORDALIS_STDCALL handle_menu_choose(event_record*) {
    return status_ok;
}
status ORDALIS_STDCALL handle_menu_disable(event_record*) {
    return status_ok;
}

} // namespace ordalis
