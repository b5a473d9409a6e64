// Between a UTF-8 text file and the host's 8-bit story text: each line ending (LF or CR LF)
// becomes the paragraph break 13, and the characters go into the Windows ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace sim {

struct story_text {
    std::string text;  // in the ANSI code page, breaks as 13
    bool crlf = false; // the file's line endings were CR LF
};

// Converts a file's bytes; on failure returns false and a one-line message naming the problem
// and its line.
bool file_to_story(std::string_view bytes, story_text& out, std::string& error);

// Converts story text back to UTF-8 with the file's line endings.
std::string story_to_file(std::string_view text, bool crlf);

} // namespace sim
