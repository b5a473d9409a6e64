/*
 * Walks one module through the host by raising events. start() comes first, since its activation
 * and install steps give item_enabled() and choose() the handlers and the menu item they work
 * with.
 */
#include "session.h"

namespace sim {

std::string session::start(std::int16_t language) {
    if (host_.activate() != 0)
        return "the module refused activation";
    host_.world.menus[extensions_menu];
    // An unhandled language event stops here before install is raised; what a handler returns is
    // not looked at.
    if (!host_.raise16(event_language, language) || !host_.raise(event_install, extensions_menu))
        return "the module registered no handler for the language or install event";
    if (!item())
        return "the module appended no menu item";
    return {};
}

text_box& session::open(std::string_view text, char16_t code) {
    return host_.world.open_document(text, code);
}

text_box& session::open(story text) {
    return host_.world.open_document(std::move(text));
}

void session::select(std::int32_t from, std::int32_t to) {
    box().selection_start = from;
    box().selection_end = to;
}

void session::select_all() {
    select(0, box().text.length());
}

menu_item* session::item() {
    auto& items = host_.world.menus[extensions_menu].items;
    return items.empty() ? nullptr : &items.back();
}

bool session::item_enabled() {
    host_.raise(event_update);
    // An item whose state was never set counts as disabled.
    return item() && item()->enabled.value_or(false);
}

void session::choose() {
    const choice_start start = host_.world.begin_choice();
    // Without an item the event still goes out, with number 0.
    host_.raise16(event_choose, item() ? item()->number : std::int16_t{0});
    host_.world.end_choice(start);
}

} // namespace sim
