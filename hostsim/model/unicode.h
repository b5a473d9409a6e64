// UTF-8, which the program speaks to people and files, and UTF-16, which Windows takes.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// Invalid sequences become U+FFFD.
std::wstring to_utf16(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

// "U+4E2D" for the character that starts at wide[i]; a surrogate pair is one character.
std::string code_point_name(std::wstring_view wide, std::size_t i);

} // namespace sim
