// A person's way through the host with one module: activate it, let it install its menu item in
// the host's language, open a document with one text box, and use the item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "simulator.h"

namespace sim {

inline constexpr std::int32_t event_disable = 4, event_language = 6, event_install = 7,
                              event_update = 8, event_choose = 9;
inline constexpr std::uint32_t extensions_menu = 0x4D454E55; // the host's menu handle
// About the host calls a sort makes for each paragraph it moves (a selection and a command for the
// cut, the same for the paste, a progress call): room to reserve in the record before one.
inline constexpr std::size_t sort_calls_per_paragraph = 5;

class session {
public:
    explicit session(simulated_host& h) : host_(h) {}

    // Activation, the language event and the install event. Returns an error, empty if none.
    std::string start(std::int16_t language = 0);

    text_box& open(std::string_view text, char16_t code = 0);
    text_box& open(story text);
    void select(std::int32_t from, std::int32_t to);
    void select_all();

    // Raises the update event and answers what the module set the item to.
    bool item_enabled();
    // Raises the choose event with the installed item's number, then checks the host's rules for
    // a menu choice (world::end_choice).
    void choose();

    menu_item* item(); // the newest item appended to the host's menu
    text_box& box() { return *host_.world.current_box(); }

private:
    simulated_host& host_;
};

} // namespace sim
