// Menus, the current document, the host's mode and the current box.
#include "operations.h"
#include "world.h"

namespace sim {

namespace {

// Finds the menu for a handle, or raises a fault naming the operation and returns null. Callers
// must test the result before they touch the menu.
menu* menu_of(std::uint32_t handle, const char* operation) {
    const auto it = the_world().menus.find(handle);
    if (it != the_world().menus.end())
        return &it->second;
    the_world().fault(std::string(operation) + ": not a menu handle");
    return nullptr;
}

// Answers the new item's 16-bit number; the upper half of the answer is noise.
word HOST_API append_menu_item(std::uint32_t handle, const char* name) {
    // The counter advances even when a queued number replaces its value below: with the counter at
    // 5 and 9 queued, the item gets 9 and the counter moves to 6.
    std::int16_t number = the_world().next_item_number++;
    if (!the_world().next_item_numbers.empty()) {
        number = the_world().next_item_numbers.front();
        the_world().next_item_numbers.erase(the_world().next_item_numbers.begin());
    }
    // The number is taken before the handle is checked, so a call with a bad handle uses one up
    // too.
    if (menu* m = menu_of(handle, "append_menu_item"))
        m->items.push_back({number, name, name, std::nullopt});
    record("append_menu_item", {handle}, number, name);
    // The cast to 16 unsigned bits keeps a negative number from sign-extending over the upper
    // half: -1 gives 0x6B6BFFFF. The record keeps the signed number itself.
    return static_cast<std::uint16_t>(number) | 0x6B6B0000u;
}

word HOST_API set_menu_item_text(std::uint32_t handle, std::int16_t item, const char* caption,
                                 std::int32_t flag) {
    // Recorded before the lookups, so a call with a bad handle or item still shows up ahead of its
    // fault.
    record("set_menu_item_text", {handle, item, flag}, 0, caption);
    if (menu* m = menu_of(handle, "set_menu_item_text")) {
        if (menu_item* i = m->find(item))
            i->text = caption;
        else
            the_world().fault("set_menu_item_text: no item " + std::to_string(item));
    }
    return 0;
}

word HOST_API enable_menu_item(std::uint32_t handle, std::int16_t item, std::int32_t enabled) {
    record("enable_menu_item", {handle, item, enabled});
    // An unknown handle and an unknown item raise separate faults, and neither changes a menu. Any
    // nonzero `enabled` turns the item on.
    if (menu* m = menu_of(handle, "enable_menu_item")) {
        if (menu_item* i = m->find(item))
            i->enabled = enabled != 0;
        else
            the_world().fault("enable_menu_item: no item " + std::to_string(item));
    }
    return 0;
}

word HOST_API get_current_document(std::int16_t* number) {
    *number = the_world().document_number();
    return static_cast<word>(record("get_current_document", {*number}));
}

word HOST_API get_current_mode(std::uint8_t* mode) {
    *mode = the_world().mode;
    return static_cast<word>(record("get_current_mode", {*mode}));
}

word HOST_API get_current_box(text_box** box) {
    *box = the_world().current_box();
    return static_cast<word>(record("get_current_box", {address_value(*box)}));
}

// Answers a byte, the box's kind (3: a text box); the rest of the answer is noise.
word HOST_API get_box_kind(text_box* box, std::int32_t a) {
    // Stays 0 unless the box is the current one; a null box faults even when there is no current
    // box. Kind 3 is answered as 0x3C3C3C03, so the caller must read only the low byte.
    std::int32_t kind = 0;
    if (box && box == the_world().current_box())
        kind = box->kind;
    else
        the_world().fault("get_box_kind: not the current box");
    record("get_box_kind", {a}, kind);
    return static_cast<std::uint8_t>(kind) | 0x3C3C3C00u;
}

const operation table[] = {
    SIM_OPERATION(1063, append_menu_item), SIM_OPERATION(2821, set_menu_item_text),
    SIM_OPERATION(1036, enable_menu_item), SIM_OPERATION(507, get_current_document),
    SIM_OPERATION(153, get_current_mode),  SIM_OPERATION(217, get_current_box),
    SIM_OPERATION(2494, get_box_kind),
};

} // namespace

template <>
std::span<const operation> group_operations<operation_group::menu>() {
    return table;
}

} // namespace sim
