#include "world.h"

namespace sim {

text_box& world::open_document(std::string_view text, char16_t code) {
    return open_document(story(text, code));
}

text_box& world::open_document(story text) {
    current_document = std::make_unique<document>();
    current_document->view.surface = views;
    auto box = std::make_unique<text_box>();
    box->text = std::move(text);
    current_document->current_box = box.get();
    current_document->boxes.push_back(std::move(box));
    return *current_document->current_box;
}

choice_start world::begin_choice() {
    choice_start start;
    if (document_view* v = current_view()) {
        start.view = v->rectangle();
        v->taken_up.reset();
    }
    start.number_formats_out = number_format.handed_out - number_format.released;
    start.allocations = memory.requests();
    return start;
}

namespace {

std::string rectangle_text(const view_rectangle& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

} // namespace

void world::end_choice(const choice_start& start) {
    const std::string ended = "the menu choice ended with ";
    if (edit_bracket_open)
        fault(ended + "the edit bracket open: xcr_op1(-1) without xcr_op1(0)");
    edit_bracket_open = false;
    document_view* v = current_view();
    if (v && start.view) {
        const view_rectangle& was = *start.view;
        if (v->rectangle() != was)
            fault(ended + "the view's rectangle at " + rectangle_text(v->rectangle()) +
                  ", not at " + rectangle_text(was) + " as it began");
        else if (v->taken_up && *v->taken_up != was)
            fault(ended + "the host working with the view rectangle " +
                  rectangle_text(*v->taken_up) + ", not " + rectangle_text(was) +
                  ": update_view was not called with the restored rectangle");
        else if (!v->fully_drawable())
            fault(ended + "the view not drawable: its device context's clipping leaves part of " +
                  rectangle_text(was) + " out");
    }
    const int out = number_format.handed_out - number_format.released;
    if (out > start.number_formats_out)
        fault(ended + "the number format record not released: get_number_format without "
                      "release_number_format");
    for (const std::string& leak : memory.leaks(start.allocations))
        fault(ended + "a host block out: " + leak);
}

menu_item* menu::find(std::int16_t number) {
    for (menu_item& item : items)
        if (item.number == number)
            return &item;
    return nullptr;
}

} // namespace sim
