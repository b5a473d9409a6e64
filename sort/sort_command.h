// The module's one command: sort the paragraphs that the selection in the current text box
// touches, in the host's own text, and leave them selected.
#pragma once

#include <cstdint>

#include "host/host_types.h"

namespace ordalis {

// Host commands run through do_command.
inline constexpr std::int32_t command_cut = 203;
inline constexpr std::int32_t command_paste = 205;

// The line table: at most 30000 lines take part in one sort, plus the entry after the last.
inline constexpr std::int32_t line_table_entries = 30001;
inline constexpr std::int32_t line_table_bytes = line_table_entries * 4;
static_assert(line_table_bytes == 120004);

inline constexpr unsigned char appended_break = 13;
constexpr bool is_paragraph_break(unsigned char c) {
    return c >= 11 && c <= 13;
}

void sort_paragraphs(box_handle box);

} // namespace ordalis
