// Between a UTF-8 text file and the host's story of 8-bit characters in an ANSI code page.
//
// Every line ending becomes the paragraph break 13, and the ending it stood for (LF, CR LF or a
// lone CR) goes into the break's 16-bit code, which the host moves with the character: each
// paragraph takes its own ending wherever the sort puts it. Form feed and vertical tab are breaks
// of their own (12 and 11) and stay what they are. A break that the host made itself has code 0
// and is written with the file's first line ending (LF in a file without one). A UTF-8 byte order
// mark is kept; a missing final ending stays missing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/story.h"

namespace sim {

enum class line_ending : char16_t { host_made = 0, lf = 1, crlf = 2, cr = 3 };

struct file_format {
    bool byte_order_mark = false;
    line_ending first_ending = line_ending::lf; // what a break of code 0 is written as
};

// Converts a file's bytes into `out`, the characters into `code_page`. On failure returns false
// and a one-line message naming the problem and its line.
bool file_to_story(std::string_view bytes, unsigned code_page, story& out, file_format& format,
                   std::string& error);

// The file's bytes for the story's text: UTF-8, each break with its own ending, handed to `emit`
// a megabyte or so at a time, each piece ending between two characters. Stops at the first
// piece that `emit` refuses and returns false.
bool story_to_file(const story& text, unsigned code_page, const file_format& format,
                   const std::function<bool(std::string_view)>& emit);
std::string story_to_file(const story& text, unsigned code_page, const file_format& format);

// Host text (no breaks needed) as UTF-8, for messages that quote it.
std::string host_text_to_utf8(std::string_view text, unsigned code_page);

// The one byte of `code_page` for a UTF-8 character, or false when it has none.
bool to_host_character(std::string_view utf8, unsigned code_page, char& out);

} // namespace sim
