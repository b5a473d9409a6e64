/*
 * Brings the module up in two stages. The export checks the host's interface and registers
 * activate_stage_two, which loads the callback tables and then registers the menu and language
 * handlers. A refusal at either stage returns before that stage has registered anything.
 */
#include "module/activation.h"

#include <cstring>

#include "host/callback_tables.h"
#include "host/host_services.h"
#include "menu/menu_handlers.h"

namespace ordalis {

namespace {

struct event_registration {
    std::int32_t event;
    event_handler handler;
};

constexpr event_registration event_registrations[] = {
    {event_menu_install, handle_menu_install}, {event_menu_update, handle_menu_update},
    {event_menu_choose, handle_menu_choose},   {event_language, handle_language},
    {event_menu_disable, handle_menu_disable},
};

constexpr std::size_t first_module = module_index("XWD");
// The loop in activate_stage_two starts at first_module + 1, so a module placed before XWD would
// be skipped.
static_assert(first_module == 0, "XWD is requested first, by init_callback_access");

} // namespace

// Accepts only the exact numbers 11, 165 and 0x402E0000; on a mismatch it returns before
// second_stage_copy or a table handle is touched.
status ORDALIS_STDCALL init_callback_access(second_stage_block* block, std::int32_t a,
                                            std::int32_t b, std::int32_t c) {
    if (a != interface_major || b != interface_minor || c != interface_stage_two_version)
        return status_wrong_interface;
    std::memcpy(&second_stage_copy, block, sizeof second_stage_copy);
    // No operation of XWD is ever called, so its answer does not matter.
    load_module_callbacks(first_module, &table_handles[first_module]);
    return status_ok;
}

status ORDALIS_STDCALL activate_stage_two(second_stage_block* block) {
    // GCOVR_EXCL_START not reached: init_callback_access accepts the numbers passed here
    if (init_callback_access(block, interface_major, interface_minor,
                             interface_stage_two_version) != status_ok)
        return status_refused;
    // GCOVR_EXCL_STOP
    for (std::size_t m = first_module + 1; m < module_count; ++m)
        if (load_module_callbacks(m, &table_handles[m]) != status_ok)
            return status_refused;
    // Handlers go in last: if loading fails at m = 2, tables 0 and 1 have been requested but the
    // host holds no event handler.
    for (const event_registration& r : event_registrations)
        block->register_event_handler(r.event, r.handler, registration_kind, registration_value,
                                      registration_flags);
    return status_ok;
}

} // namespace ordalis

extern "C" ordalis::status ORDALIS_STDCALL xtactivate_cb(ordalis::activation_block* block) {
    using namespace ordalis;
    // Asks with interface_version, 0x402E0010, while stage two compares against 0x402E0000; the
    // two constants are not interchangeable.
    const std::int32_t answer =
        block->check_host_interface(interface_tag, 0, interface_major, interface_version, 0);
    if (!host::answer_is_yes(static_cast<std::uint32_t>(answer)))
        return status_refused;
    block->set_activation_value(activation_value);
    block->register_activation_callback(activate_stage_two, registration_kind, registration_value,
                                        registration_flags);
    return status_ok;
}
