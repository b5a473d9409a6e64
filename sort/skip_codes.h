// The skip-code list: host codes whose characters, at the start of a line, the sort leaves out of
// the comparison. The names come from string resources 30001 upwards.
#pragma once

#include <cstdint>

#include "host/host_types.h"

namespace ordalis {

inline constexpr std::int16_t skip_code_capacity = 10;

// Skip mode is on while the first skip name is present: the sort then leaves out leading
// characters whose codes are listed, and a line that begins with a digit goes after one that does
// not. The language event asks for it anew (one string load); the sort command reads it.
void update_skip_mode();
bool skip_mode();
// For tests that run the module in process more than once: puts this state back as the DLL
// has it when loaded.
void reset_skip_mode();

// Stores the codes of the skip names into codes[0..capacity) and returns how many it stored.
// Loading ends at the first missing or empty name, or when the list is full; a name without a code
// takes no entry. capacity is 1 or more.
std::int16_t load_skip_codes(std::uint16_t* codes, std::int16_t capacity);

// How many leading characters of the line at `position` (line_length characters, its break
// included) carry one of the codes. Probes the host's selection one character at a time.
std::int32_t count_skipped_prefix(story_handle story, std::int32_t position,
                                  std::int32_t line_length, const std::uint16_t* codes,
                                  std::int16_t code_count);

} // namespace ordalis
