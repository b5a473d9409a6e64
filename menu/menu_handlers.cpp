#include "menu/menu_handlers.h"

#include "host/host_services.h"
#include "host/string_resources.h"
#include "sort/skip_codes.h"
#include "sort/sort_command.h"

namespace ordalis {

namespace {

constexpr char item_name[] = "Ordalis";
constexpr std::int16_t fallback_language = 2;
constexpr std::int16_t low_item_numbers = 100; // items below this number get flag 1
constexpr std::uint32_t text_box_kind = 3;
constexpr std::uint8_t editing_mode = 1;

// The host's language number, or the fallback when the module has no caption for it.
std::int16_t language_index;

// The menu that holds the module's item, and the item's number, from the newest install event.
struct installed_item {
    menu_handle menu = nullptr;
    std::int16_t number = 0;
};
installed_item item;

bool selection_is_empty(box_handle box) {
    story_handle story = nullptr;
    std::int32_t start = 0, end = 0, length = 0;
    host::get_text_selection(box, &story, &start, &end, &length);
    return start == end;
}

// The item is enabled only while a document is current, the host is in its editing mode, and the
// current box is a text box with a non-empty selection; the tests stop at the first that fails.
bool command_available() {
    std::int16_t document = 0;
    std::uint8_t mode = 0;
    box_handle box = nullptr;
    host::get_current_document(&document);
    host::get_current_mode(&mode);
    host::get_current_box(&box);
    return document >= 0 && mode == editing_mode &&
           (host::get_box_kind(box, 0) & 0xFFu) == text_box_kind && !selection_is_empty(box);
}

} // namespace

void reset_menu_state() {
    language_index = 0;
    item = installed_item{};
}

status ORDALIS_STDCALL handle_language(event_record* record) {
    language_index = record->value.index16;
    string_buffer buffer;
    if (load_module_string(caption_string(language_index), buffer) == 0)
        language_index = fallback_language;
    update_skip_mode();
    return status_ok;
}

status ORDALIS_STDCALL handle_menu_install(event_record* record) {
    item.menu = reinterpret_cast<menu_handle>(record->value.value32);
    item.number = static_cast<std::int16_t>(host::append_menu_item(item.menu, item_name));
    string_buffer caption;
    if (load_module_string(caption_string(language_index), caption) > 0)
        host::set_menu_item_text(item.menu, item.number, caption.text,
                                 item.number < low_item_numbers ? 1 : 0);
    return status_ok;
}

status ORDALIS_STDCALL handle_menu_update(event_record*) {
    host::enable_menu_item(item.menu, item.number, command_available() ? 1 : 0);
    return status_ok;
}

status ORDALIS_STDCALL handle_menu_choose(event_record* record) {
    if (record->value.index16 == item.number) {
        box_handle box = nullptr;
        host::get_current_box(&box);
        sort_paragraphs(box);
    }
    return status_ok;
}

status ORDALIS_STDCALL handle_menu_disable(event_record*) {
    host::enable_menu_item(item.menu, item.number, 0);
    return status_ok;
}

} // namespace ordalis
