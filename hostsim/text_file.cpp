/*
 * Text goes through UTF-16 one line at a time in both directions. file_to_story splits at LF,
 * drops the CR of a CR LF pair and ends the line with byte 13; story_to_file splits at byte 13 and
 * writes LF or CR LF. The way in is strict: bad UTF-8, a NUL byte or a character with no
 * single-byte form stops it with a message that names the line. The way out reports no failures.
 */
#include "text_file.h"

#include <windows.h>

namespace sim {

namespace {

std::string line_message(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// Converts one line (without its ending) to the ANSI code page.
bool convert_line(std::string_view utf8, std::size_t line, std::string& out, std::string& error) {
    // MultiByteToWideChar fails on a length of 0, so without this test a blank line would be
    // reported as invalid UTF-8.
    if (utf8.empty())
        return true;
    const int n = static_cast<int>(utf8.size());
    const int wide_length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, nullptr, 0);
    if (wide_length == 0) {
        error = line_message(line, "the text is not valid UTF-8");
        return false;
    }
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, wide.data(), wide_length);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const wchar_t c = wide[i];
        // One character at a time, so that the message can name the one that does not fit.
        char bytes[8];
        BOOL lossy = FALSE;
        // Without WC_NO_BEST_FIT_CHARS the platform could put a similar-looking character in place
        // of one the code page lacks, and lossy would stay FALSE.
        const int k = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes,
                                          nullptr, &lossy);
        // A double-byte result is refused too, since the story text takes exactly one byte per
        // character.
        if (k != 1 || lossy) {
            unsigned code_point = static_cast<unsigned>(c);
            // A surrogate pair is joined for the message: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = U+1F600.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size())
                code_point = 0x10000 + ((code_point - 0xD800) << 10) +
                             (static_cast<unsigned>(wide[i + 1]) - 0xDC00);
            char code[16];
            wsprintfA(code, "U+%04X", code_point);
            error = line_message(line, std::string("character ") + code +
                                           " does not fit the host's code page " +
                                           std::to_string(GetACP()));
            return false;
        }
        out += bytes[0];
    }
    return true;
}

} // namespace

bool file_to_story(std::string_view bytes, story_text& out, std::string& error) {
    // After a failure out still holds what was converted before it, so use it only when the result
    // is true.
    out = {};
    std::size_t line = 1;
    bool first_ending = true;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        std::string_view content = bytes.substr(0, nl);
        const bool ended = nl != std::string_view::npos;
        const bool crlf = ended && !content.empty() && content.back() == '\r';
        if (crlf)
            content.remove_suffix(1);
        if (content.find('\0') != std::string_view::npos) {
            error = line_message(line, "the text holds a NUL byte");
            return false;
        }
        if (!convert_line(content, line, out.text, error))
            return false;
        if (ended) {
            out.text += '\r';
            // The first line ending alone decides the flag; a file with mixed endings is treated
            // as having the first kind throughout, and one with no ending keeps false.
            if (first_ending)
                out.crlf = crlf;
            first_ending = false;
            bytes.remove_prefix(nl + 1);
        } else {
            // A last line without LF gets no break: "a\nb" becomes "a", 13, "b", while "a\n"
            // becomes "a", 13 and no further line.
            bytes = {};
        }
        ++line;
    }
    return true;
}

std::string story_to_file(std::string_view text, bool crlf) {
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t brk = text.find('\r', from);
        const std::string_view line =
            text.substr(from, brk == std::string_view::npos ? std::string_view::npos : brk - from);
        if (!line.empty()) {
            const int n = static_cast<int>(line.size());
            const int wide_length = MultiByteToWideChar(CP_ACP, 0, line.data(), n, nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
            MultiByteToWideChar(CP_ACP, 0, line.data(), n, wide.data(), wide_length);
            const int utf8_length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length,
                                                        nullptr, 0, nullptr, nullptr);
            std::string utf8(static_cast<std::size_t>(utf8_length), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, utf8.data(), utf8_length,
                                nullptr, nullptr);
            out += utf8;
        }
        if (brk == std::string_view::npos)
            break;
        out += crlf ? "\r\n" : "\n";
        from = brk + 1;
    }
    return out;
}

} // namespace sim
