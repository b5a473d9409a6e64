// The program's --check: whether paragraphs are already in the module's order, found out through
// the module itself, as sort -c finds it out.
#pragma once

#include <cstdint>
#include <string>

#include "model/session.h"
#include "program_result.h"

namespace sim {

struct check_request {
    std::string name;              // the input, as messages name it
    std::int32_t from = 0, to = 0; // the paragraphs to check, in the current box's story
    std::int64_t first_line = 1;   // the line number of the paragraph at `from`
    unsigned code_page = 0;        // of the host's text, for quoting a line
    bool clear_log = true;         // keep the call record short between the module's runs
};

// Status 0 when the paragraphs are in order; exit_disorder with "NAME:LINE: disorder: TEXT" for
// the first paragraph that the module puts before the one above it.
program_result check_order(simulated_host& h, session& s, const check_request& c);

} // namespace sim
