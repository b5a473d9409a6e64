// The rules one sort compares its lines by, made once by the sort command from the host's number
// format and the skip mode, and handed to everything that compares.
#pragma once

namespace ordalis {

struct comparison_rules {
    // The host's number format: the byte that may stand between the digits of a number's integer
    // part, and the byte that starts its fraction, in compare_lines' order of arguments.
    unsigned char thousands_separator = ',';
    unsigned char decimal_separator = '.';
    // In skip mode a line that begins with a digit goes after one that begins with text.
    bool skip_mode = false;
};

} // namespace ordalis
