/*
 * Keeps the skip-mode flag, turns the skip names into host codes and measures how much of a line's
 * start they cover. The flag follows the first name alone and holds until the next update or
 * reset. The list is the caller's: load_skip_codes fills it, and count_skipped_prefix takes it
 * back with its count.
 */
#include "sort/skip_codes.h"

#include "host/host_services.h"
#include "host/string_resources.h"
#include "host/wrapping.h"

namespace ordalis {

namespace {

bool skip_mode_on;

} // namespace

void update_skip_mode() {
    string_buffer name;
    skip_mode_on = load_module_string(first_skip_name_string, name) > 0;
}

bool skip_mode() {
    return skip_mode_on;
}

void reset_skip_mode() {
    skip_mode_on = false;
}

std::int16_t load_skip_codes(std::uint16_t* codes, std::int16_t capacity) {
    std::int32_t code_context = 0;
    host::get_code_context(&code_context);
    std::int16_t count = 0;
    string_buffer name;
    for (std::int32_t id = first_skip_name_string;; ++id) {
        if (load_module_string(id, name) == 0)
            break;
        // The count moves on only after a yes, so a name without a code leaves its slot to the
        // next name.
        if (host::answer_is_yes(host::lookup_code(&codes[count], name.text, 1, code_context)))
            ++count;
        if (count >= capacity)
            break;
    }
    return count;
}

std::int32_t count_skipped_prefix(story_handle story, std::int32_t position,
                                  std::int32_t line_length, const std::uint16_t* codes,
                                  std::int16_t code_count) {
    std::int32_t m = 0;
    for (; m < line_length; ++m) {
        const std::int32_t p = wrapping_add(position, m);
        // Each probe replaces the host's selection and nothing here restores it, so a caller that
        // needs one must set it again.
        host::set_text_selection(p, wrapping_add(p, 1), 0);
        const auto code = static_cast<std::uint16_t>(host::get_selection_code(story, 1, 0, 0));
        bool listed = false;
        for (std::int16_t k = 0; k < code_count && !listed; ++k)
            listed = codes[k] == code;
        if (!listed)
            break;
    }
    return m;
}

} // namespace ordalis
