#include "unicode.h"

#include <windows.h>

namespace sim {

std::wstring to_utf16(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int n = static_cast<int>(utf8.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string to_utf8(std::wstring_view utf16) {
    if (utf16.empty())
        return {};
    const int n = static_cast<int>(utf16.size());
    std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), n,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), n, utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
    return utf8;
}

std::string code_point_name(std::wstring_view wide, std::size_t i) {
    auto code_point = static_cast<unsigned>(wide[i]);
    if (code_point >= 0xD800 && code_point < 0xDC00 && i + 1 < wide.size() &&
        wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
        code_point =
            0x10000 + ((code_point - 0xD800) << 10) + (static_cast<unsigned>(wide[i + 1]) - 0xDC00);
    char name[16];
    wsprintfA(name, "U+%04X", code_point);
    return name;
}

} // namespace sim
