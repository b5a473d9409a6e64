// The module's one command: sort the paragraphs that the selection in the current text box
// touches, in the host's own text, and leave them selected.
#pragma once

#include <cstdint>

#include "host/host_types.h"

namespace ordalis {

// Host commands run through do_command.
inline constexpr std::int32_t command_cut = 203;
inline constexpr std::int32_t command_paste = 205;

// The break the command appends at the end of a story that lacks one.
inline constexpr unsigned char appended_break = 13;

void sort_paragraphs(box_handle box);

} // namespace ordalis
