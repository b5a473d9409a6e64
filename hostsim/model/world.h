// What the host holds besides its tables: the current document with its text boxes and view, the
// last cut, the code-name dictionary, and the faults the module has been caught in.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allocator.h"
#include "story.h"
#include "view.h"

namespace sim {

inline constexpr std::int32_t text_box_kind = 3;

struct text_box {
    std::int32_t kind = text_box_kind;
    story text;
    std::int32_t selection_start = 0; // the selection runs up to, not including, its end
    std::int32_t selection_end = 0;
};

struct document {
    std::int16_t number = 0;
    std::vector<std::unique_ptr<text_box>> boxes;
    text_box* current_box = nullptr;
    document_view view;
};

// The host's number format: byte 0 the decimal separator, byte 1 the thousands separator.
struct number_format_record {
    char decimal_separator;
    char thousands_separator;
    char rest[6] = {'\x5E', '\x5E', '\x5E', '\x5E', '\x5E', '\x5E'};
};

struct number_format_state {
    std::optional<number_format_record> record; // none: the host gives no record
    const number_format_record* handle_word = nullptr;
    int handed_out = 0, released = 0;
};

struct menu_item {
    std::int16_t number;
    std::string name, text; // text: what set_menu_item_text last displayed
    std::optional<bool> enabled;
};

struct menu {
    std::vector<menu_item> items;
    menu_item* find(std::int16_t number);
};

inline constexpr std::int16_t no_document = -1;

// xcr_op1's arguments: the edit bracket's opening and closing.
inline constexpr std::int32_t edit_bracket_open = -1, edit_bracket_close = 0;

// Where a menu choice started from, for the host's rules at its end.
struct choice_start {
    std::optional<view_rectangle> view; // the current view's rectangle, when there is a view
    int number_formats_out = 0;         // number format records handed out and not released
    int allocations = 0;                // the allocator's requests so far
};

struct world {
    // Opens a document with one text box holding `text`, makes both current and selects nothing.
    text_box& open_document(std::string_view text, char16_t code = 0);
    text_box& open_document(story text);

    std::unique_ptr<document> current_document;
    // What the views of documents opened from now on draw on.
    view_surface views = view_surface::bitmap;
    std::int16_t document_number() const {
        return current_document ? current_document->number : no_document;
    }
    std::uint8_t mode = 1; // the host's current mode; 1 is editing

    // Menus by handle. append_menu_item numbers items from 1, unless a test has queued numbers.
    std::map<std::uint32_t, menu> menus;
    std::vector<std::int16_t> next_item_numbers;
    std::int16_t next_item_number = 1;
    text_box* current_box() const {
        return current_document ? current_document->current_box : nullptr;
    }
    document_view* current_view() const {
        return current_document ? &current_document->view : nullptr;
    }

    // What the last cut (command 203) holds, for the next paste (command 205).
    std::optional<styled_text> cut_buffer;
    // Where the last paste (command 205) put its text, for a progress report from another thread.
    std::atomic<std::int32_t> last_paste{-1};
    // Called after each paste, when set: a progress line that follows the work is ticked there.
    std::function<void()> after_paste;
    // A character that xtx_op6 has set up for xtx_op4 to type at the caret.
    std::optional<unsigned char> pending_character;

    allocator memory;
    number_format_state number_format;

    // Names the host turns into character codes; a name missing here has no code.
    std::map<std::string, char16_t> code_names;
    std::int32_t code_context = 0x00C0DE5E;

    // Between xcr_op1(-1) and xcr_op1(0).
    bool edit_bracket_open = false;

    // Things the module did that the host does not allow (a position outside the story, ...).
    std::vector<std::string> module_faults;
    void fault(std::string what) { module_faults.push_back(std::move(what)); }

    // The host's rules for a menu choice: the module ends it with the edit bracket closed, the
    // view as it found it (its rectangle, the one the host took up, drawable again), the number
    // format record released and every host block it asked for given back. end_choice adds each
    // rule broken since begin_choice to module_faults, and closes a bracket left open.
    choice_start begin_choice();
    void end_choice(const choice_start& start);
};

} // namespace sim
