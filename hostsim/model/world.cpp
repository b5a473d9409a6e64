#include "world.h"

namespace sim {

text_box& world::open_document(std::string_view text, char16_t code) {
    return open_document(story(text, code));
}

text_box& world::open_document(story text) {
    current_document = std::make_unique<document>();
    auto box = std::make_unique<text_box>();
    box->text = std::move(text);
    current_document->current_box = box.get();
    current_document->boxes.push_back(std::move(box));
    return *current_document->current_box;
}

menu_item* menu::find(std::int16_t number) {
    for (menu_item& item : items)
        if (item.number == number)
            return &item;
    return nullptr;
}

} // namespace sim
