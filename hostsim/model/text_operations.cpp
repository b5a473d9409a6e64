// The text of the current box: selection, characters, positions, copying, typing, deleting, and
// the cut (203) and paste (205) commands.
#include <optional>

#include "operations.h"
#include "world.h"

namespace sim {

namespace {

constexpr std::int32_t command_cut = 203, command_paste = 205;

// The story behind a handle the module passes back; only the current box's story is handed out.
story* story_of(const void* handle, const char* operation) {
    text_box* box = the_world().current_box();
    if (!box || handle != &box->text) {
        the_world().fault(std::string(operation) + ": not the story of the current box");
        return nullptr;
    }
    return &box->text;
}

bool check_range(const story& s, std::int32_t from, std::int32_t to, const char* operation) {
    if (s.valid_position(from) && s.valid_position(to) && from <= to)
        return true;
    the_world().fault(std::string(operation) + ": range " + std::to_string(from) + " to " +
                      std::to_string(to) + " outside the story of length " +
                      std::to_string(s.length()));
    return false;
}

word HOST_API get_text_selection(text_box* box, story** out_story, std::int32_t* start,
                                 std::int32_t* end, std::int32_t* length) {
    if (box != the_world().current_box())
        the_world().fault("get_text_selection: not the current box");
    *out_story = &box->text;
    *start = box->selection_start;
    *end = box->selection_end;
    *length = box->text.length();
    return static_cast<word>(record("get_text_selection", {*start, *end, *length}));
}

word HOST_API set_text_selection(std::int32_t from, std::int32_t to, std::int32_t flag) {
    record("set_text_selection", {from, to, flag});
    text_box* box = the_world().current_box();
    if (box && check_range(box->text, from, to, "set_text_selection")) {
        box->selection_start = from;
        box->selection_end = to;
    }
    return 0;
}

word HOST_API get_selection_code(story* s, std::int32_t a, std::int32_t b, std::int32_t c) {
    word code = 0;
    text_box* box = the_world().current_box();
    if (story_of(s, "get_selection_code")) {
        if (box->selection_end - box->selection_start != 1)
            the_world().fault("get_selection_code: the selection is not one character");
        else
            code = box->text.code_at(box->selection_start);
    }
    // Only the low 16 bits are the code; the rest is noise the module must ignore.
    const word answer = code | 0x5A5A0000u;
    record("get_selection_code", {a, b, c}, code);
    return answer;
}

word HOST_API get_char(story* handle, std::int32_t p) {
    story* s = story_of(handle, "get_char");
    word c = 0;
    if (s && (p < 0 || p >= s->length()))
        the_world().fault("get_char: position " + std::to_string(p) +
                          " outside the story of length " + std::to_string(s->length()));
    else if (s)
        c = s->char_at(p);
    record("get_char", {p}, c);
    return c | 0xA5A5A500u; // one byte; the upper bits are not the character
}

word HOST_API copy_text(story* handle, std::int32_t start, std::int32_t length, char* buffer,
                        std::int32_t flag) {
    record("copy_text", {start, length, address_value(buffer), flag});
    story* s = story_of(handle, "copy_text");
    if (!buffer)
        the_world().fault("copy_text: null buffer");
    else if (s && check_range(*s, start, start + length, "copy_text"))
        s->copy_text(start, start + length, buffer); // the characters alone, no terminator
    return 0;
}

word HOST_API delete_text(story* handle, std::int32_t from, std::int32_t to, std::int32_t a,
                          std::int32_t b) {
    record("delete_text", {from, to, a, b});
    story* s = story_of(handle, "delete_text");
    if (s && check_range(*s, from, to, "delete_text")) {
        s->cut(from, to);
        text_box* box = the_world().current_box();
        box->selection_start = box->selection_end = from;
    }
    return 0;
}

// The host clamps at the story's start: there is no character before position 0.
std::int32_t HOST_API prev_position(story* handle, std::int32_t p) {
    story* s = story_of(handle, "prev_position");
    std::int32_t r = p > 0 ? p - 1 : 0;
    if (s && (p < 0 || p > s->length()))
        the_world().fault("prev_position: position " + std::to_string(p) + " outside the story");
    return static_cast<std::int32_t>(record("prev_position", {p}, r));
}

std::int32_t HOST_API next_position(story* handle, std::int32_t p) {
    story* s = story_of(handle, "next_position");
    std::int32_t r = p + 1;
    if (s && (p < 0 || p >= s->length())) {
        the_world().fault("next_position: no character at position " + std::to_string(p));
        r = s->length();
    }
    return static_cast<std::int32_t>(record("next_position", {p}, r));
}

// Typing: xtx_op6 sets up a character at the caret, xtx_op4(1) enters it. The new character
// takes the code of the one before it, as typed text takes on the style where it is typed.
word HOST_API xtx_op6(std::int32_t p, std::int32_t character) {
    record("xtx_op6", {p, character});
    text_box* box = the_world().current_box();
    if (!box || box->selection_start != p || box->selection_end != p)
        the_world().fault("xtx_op6: position " + std::to_string(p) + " is not the caret");
    else
        the_world().pending_character = static_cast<unsigned char>(character);
    return 0;
}

word HOST_API xtx_op4(std::int32_t a) {
    record("xtx_op4", {a});
    text_box* box = the_world().current_box();
    if (box && the_world().pending_character) {
        const std::int32_t p = box->selection_start;
        const char16_t code = p > 0 ? box->text.code_at(p - 1) : 0;
        box->text.insert(p, {std::string(1, static_cast<char>(*the_world().pending_character)),
                             code_string(1, code)});
        box->selection_start = box->selection_end = p + 1;
        the_world().pending_character.reset();
    }
    return 0;
}

word HOST_API do_command(std::int32_t command) {
    record("do_command", {command});
    text_box* box = the_world().current_box();
    if (!box) {
        the_world().fault("do_command: no current box");
        return 0;
    }
    if (command == command_cut) {
        std::optional<styled_text>& buffer = the_world().cut_buffer;
        if (!buffer)
            buffer.emplace();
        box->text.cut(box->selection_start, box->selection_end, *buffer);
        box->selection_end = box->selection_start;
    } else if (command == command_paste) {
        if (!the_world().cut_buffer) {
            the_world().fault("do_command(205): nothing has been cut");
            return 0;
        }
        const std::int32_t p = box->selection_start;
        if (box->selection_end != p)
            box->text.cut(p, box->selection_end); // pasting replaces a selection
        box->text.insert(p, *the_world().cut_buffer);
        the_world().last_paste = p;
        box->selection_start = box->selection_end =
            p + static_cast<std::int32_t>(the_world().cut_buffer->text.size());
        if (the_world().after_paste)
            the_world().after_paste();
    } else {
        the_world().fault("do_command: command " + std::to_string(command) + " is not modelled");
    }
    return 0;
}

const operation table[] = {
    SIM_OPERATION(849, get_text_selection), SIM_OPERATION(854, set_text_selection),
    SIM_OPERATION(856, get_selection_code), SIM_OPERATION(858, get_char),
    SIM_OPERATION(859, copy_text),          SIM_OPERATION(860, delete_text),
    SIM_OPERATION(930, prev_position),      SIM_OPERATION(931, next_position),
    SIM_OPERATION(1939, xtx_op6),           SIM_OPERATION(1936, xtx_op4),
    SIM_OPERATION(141, do_command),
};

} // namespace

template <>
std::span<const operation> group_operations<operation_group::text>() {
    return table;
}

} // namespace sim
